/*
 * Holds one note's data in one frame: amplitude codes per profile and channel, pitch codes,
 * overtone codes, and the links to the neighbouring frames. Whether a profile is present is read
 * from its channel-0 code alone. Only slots that the element's note marks used take part in
 * channel conversion, size counting and the partial amplitude and pitch forms. The standalone form
 * resolves the note through a CToneTable, so the table's notes, with their profile usage, must be
 * in place before elements are loaded.
 */
#include "wave/CToneElement.h"

#include "CArchive.h"
#include "valueCodes.h"
#include "wave/CToneTable.h"

#include <cmath>

namespace {
double decodeAmpl(unsigned char code)
{
    return realc8::decode(code);
}
}

CToneElement::CToneElement()
{
    // Every profile starts absent in channel 0, with channel 1 at the silent code and a pitch code
    // of 0.0; no slot counts until the note marks it used.
    for (int p = 0; p < NUM_PROF; ++p) {
        profAmpl[p][0] = ABSENT_CODE;
        profAmpl[p][1] = SILENT_CODE;
        profPitch[p] = real16<3>::encode(0.0);
    }
}

bool CToneElement::carriesNothing() const
{
    // A frame inside the MIDI area is kept even when every profile is absent.
    if (midi)
        return false;
    for (int p = 0; p < NUM_PROF; ++p)
        if (isUsedAndPresent(p))
            return false;
    return true;
}

int CToneElement::getNumChan() const
{
    return note && note->toneTable ? note->toneTable->getNumChan() : 1;
}

double CToneElement::getAmpl(int p, int chan) const
{
    if (chan >= 0)
        return decodeAmpl(profAmpl[p][chan]);
    const double v0 = decodeAmpl(profAmpl[p][0]);
    if (getNumChan() < 2)
        return v0;
    // Example: in stereo, codes decoding to 0.2 and 0.4 give 0.3.
    return 0.5 * (v0 + decodeAmpl(profAmpl[p][1]));
}

double CToneElement::getPitch(int p) const
{
    return real16<3>::decode(profPitch[p]);
}

void CToneElement::setPitch(int p, double value)
{
    profPitch[p] = real16<3>::encode(value);
}

void CToneElement::switchMoToSt(int mode)
{
    for (int p = 0; p < NUM_PROF; ++p) {
        if (!isUsedAndPresent(p))
            continue;
        unsigned char* a = profAmpl[p];
        switch (mode) {
        case 0: a[1] = a[0]; break;
        case 1: a[1] = SILENT_CODE; break;
        // Channel 0 gets SILENT_CODE, not ABSENT_CODE, so the profile stays present with its sound
        // now in channel 1.
        case 2: a[1] = a[0]; a[0] = SILENT_CODE; break;
        default: break;
        }
    }
}

void CToneElement::switchStToMo(int mode)
{
    for (int p = 0; p < NUM_PROF; ++p) {
        if (!isUsedAndPresent(p))
            continue;
        unsigned char* a = profAmpl[p];
        const double v0 = decodeAmpl(a[0]);
        const double v1 = decodeAmpl(a[1]);
        switch (mode) {
        // Channel 1 is not cleared; only channel 0 carries the mono result.
        case 0: a[0] = realc8::encode(0.5 * (v0 + v1)); break;
        case 2: a[0] = a[1]; break;
        case 3: a[0] = realc8::encode(std::fabs(v0 - v1)); break;
        default: break;
        }
    }
}

void CToneElement::serializeProfile(CArchive& ar, int p, int numChan)
{
    // Channel 0 comes first because, when loading, the code just read decides through isPresent
    // whether the rest of the profile follows; an absent slot takes one byte.
    serBYTE(ar, profAmpl[p][0]);
    if (!isPresent(p))
        return;
    if (numChan > 1)
        serBYTE(ar, profAmpl[p][1]);
    serWORD(ar, profPitch[p]);
    for (unsigned char& c : profOt[p].codes)
        serBYTE(ar, c);
}

void CToneElement::serialize(CArchive& ar, CToneTable& table)
{
    long long id = -1;
    if (ar.isStoring()) {
        id = table.getNoteId(note);
        serQintptr(ar, id);
    } else {
        serQintptr(ar, id);
        if (id < -1 || id >= table.getNumNotes()) {
            ar.setCorrupt();
            return;
        }
        note = id < 0 ? nullptr : table.getNote(int(id));
    }
    // A note outside the table is written as none, so its profiles are left out as well.
    CNote* const written = id < 0 ? nullptr : note;
    // The channel count comes from the table passed in, not from the note's own table.
    const int numChan = table.getNumChan();
    // Profile data is read only for the slots that the resolved note marks used.
    for (int p = 0; p < NUM_PROF && ar.isOk(); ++p)
        if (written && written->profUsed[p])
            serializeProfile(ar, p, numChan);
    serBool8(ar, midi);
    serShort16(ar, prevInd);
    serShort16(ar, nextInd);
    // -1 is the only allowed negative link; whether a link fits the neighbouring frame is not
    // checked here.
    if (!ar.isStoring() && (prevInd < -1 || nextInd < -1))
        ar.setCorrupt();
}

int CToneElement::getSerializeSize() const
{
    // A present slot takes one or two amplitude bytes, a two-byte pitch and the overtone codes (19
    // or 20 bytes); an absent used slot takes only its channel-0 byte. The 13 bytes are the int64
    // id, the midi byte and two int16 links. Example: a stereo element with two used slots, one
    // present, gives 13 + 20 + 1 = 34.
    const int presentSize = getNumChan() > 1 ? 20 : 19;
    int size = 8 + 5;
    for (int p = 0; p < NUM_PROF; ++p)
        if (usesProfile(p))
            size += isPresent(p) ? presentSize : 1;
    return size;
}

void CToneElement::serializeAmpl(CArchive& ar)
{
    const bool stereo = getNumChan() > 1;
    for (int p = 0; p < NUM_PROF; ++p) {
        if (!usesProfile(p))
            continue;
        serBYTE(ar, profAmpl[p][0]);
        // On load the channel-0 code has just been read, so presence decides whether a channel-1
        // byte follows; a mono table writes one byte per used slot.
        if (stereo && isPresent(p))
            serBYTE(ar, profAmpl[p][1]);
    }
}

int CToneElement::getSerializeAmplSize() const
{
    const bool stereo = getNumChan() > 1;
    int size = 0;
    for (int p = 0; p < NUM_PROF; ++p)
        if (usesProfile(p))
            size += stereo && isPresent(p) ? 2 : 1;
    return size;
}

void CToneElement::serializePitch(CArchive& ar)
{
    for (int p = 0; p < NUM_PROF; ++p)
        if (isUsedAndPresent(p))
            serWORD(ar, profPitch[p]);
}

int CToneElement::getSerializePitchSize() const
{
    int size = 0;
    for (int p = 0; p < NUM_PROF; ++p)
        if (isUsedAndPresent(p))
            size += 2;
    return size;
}
