/*
 * Builds the display form of one carpet frame when the cache asks for it. init stores the carpet
 * and row layout, and createObject requires it first. createObject then copies each entry's codes
 * into that entry's row.
 */
#include "wave/CCarpetCacheSample.h"

#include "ERR.h"
#include "wave/CToneCarpet.h"

#include <memory>

void CCarpetCacheSampleCreator::init(CToneCarpet* c, int rows, int shift, bool ecoForm)
{
    carpet = c;
    numRows = rows;
    rowShift = shift;
    eco = ecoForm;
}

CCarpetCacheSample* CCarpetCacheSampleCreator::createObject(int sampleIndex)
{
    if (!carpet)
        ERR("CCarpetCacheSampleCreator::createObject - Not init");
    const bool stereo = carpet->getNumChan() == 2;
    auto s = std::make_unique<CCarpetCacheSample>(); // not left behind when memory runs out below
    // Rows without an entry keep 127, the amplitude code of silence.
    s->ampl.assign(numRows, 127);
    s->onsetAmpl.assign(numRows, 127);
    if (stereo)
        for (int c = 0; c < 2; ++c) {
            s->chanAmpl[c].assign(numRows, 127);
            s->chanOnsetAmpl[c].assign(numRows, 127);
        }
    if (!eco)
        s->ot.assign(numRows, COTStruct());
    for (const CToneCarpetElem& e : carpet->sample(sampleIndex).entries) {
        // An entry whose shifted row falls outside 0..numRows-1 is skipped; for example, pitchInd
        // 5 with rowShift -10 gives row -5.
        int r = e.pitchInd + rowShift;
        if (r < 0 || r >= numRows)
            continue;
        s->ampl[r] = e.combinedAmpl();
        s->onsetAmpl[r] = e.combinedOnsetAmpl();
        if (stereo)
            for (int c = 0; c < 2; ++c) {
                s->chanAmpl[c][r] = e.ampl[c];
                s->chanOnsetAmpl[c][r] = e.onsetAmpl[c];
            }
        if (!eco)
            s->ot[r] = e.ot.getOT();
    }
    // The caller takes ownership of the released sample.
    return s.release();
}
