#pragma once
// The part of the recognition that the instrument classifier looks at, run on a rendered
// recording: the recognition's spectrum (one channel, the mean of both, with the recognition's
// window, frame rate and frequency range) and the tone analysis engine over it at 440 Hz.
// Renders are in tune, so neither tuning nor the carpet is needed for the semitone profiles.
#include "noteRecording.h"

#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/InstrRecog.h"
#include "wave/ToneRecog.h"
#include "wave/recogSteps.h"
#include "wave/spectrumFromPool.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

namespace noteRecording {

class Analysis
{
public:
    // False with a message when the recording is empty or the spectrum cannot be made.
    bool run(const Stereo& s, QString& err)
    {
        if (s.left.empty()) {
            err = "empty recording";
            return false;
        }
        CWavePool left, right;
        left.setRate(s.rate);
        right.setRate(s.rate);
        left.getSamples() = s.left;
        right.getSamples() = s.right;
        RecogSpectrumParams params;
        params.lastSample = int(s.left.size()) - 1;
        m_windowCentre = 0.5 * calcNearestFFTSize(params.windowTime, s.rate) / s.rate;
        m_frameRate = params.spectrumRate;
        m_spectrum.reset(calcRecogSpectrum(&left, &right, params, err, nullptr));
        if (!m_spectrum)
            return false;
        m_carpet.setNumChan(1);
        m_carpet.setNumSamples(m_spectrum->getNumSamples());
        m_trec.init(m_spectrum.get(), nullptr, &m_carpet, RECOG_MIN_PITCH, RECOG_MAX_PITCH, RECOG_DEFAULT_STD_PITCH);
        return true;
    }

    ToneRecog& trec() { return m_trec; }
    int numFrames() const { return m_spectrum ? m_spectrum->getNumSamples() : 0; }
    // The analysis frame whose window is centred nearest to a time in seconds.
    int frameAt(double seconds) const
    {
        return std::clamp(int(std::lround((seconds - m_windowCentre) * m_frameRate)), 0, std::max(0, numFrames() - 1));
    }
    // The frame at which the classifier is asked about a note starting at a time: a little
    // after the onset, as the pipeline asks about a recognised tone.
    int classifyFrameAt(double seconds) const
    {
        return std::min(frameAt(seconds) + InstrRecog::OnsetDelay, std::max(0, numFrames() - 1));
    }

private:
    std::unique_ptr<CWaveSpectrum> m_spectrum;
    CToneCarpet m_carpet;
    ToneRecog m_trec;
    double m_windowCentre = 0;
    double m_frameRate = 100.0;
};

} // namespace noteRecording
