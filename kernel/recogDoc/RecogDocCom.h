#pragma once

#include <QObject>
#include <QString>

class RecogContentInfo;
class RecogDocComQueryAudioFile;

// The channel through which documents ask the user without calling GUI code. Each signal
// carries a reference that the GUI's answerer (connected directly, in the GUI thread) fills
// before the emit returns. Without an answerer every argument keeps the value it was emitted
// with: creation runs with its defaults and an audio-file question counts as cancelled.
class RecogDocCom : public QObject
{
    Q_OBJECT

public:
    // The newest channel becomes the one the documents ask (the kernel creates exactly one).
    RecogDocCom();
    ~RecogDocCom() override;

    // The channel the documents ask; null when none exists (then every question keeps its
    // value, as without an answerer).
    static RecogDocCom* current();

signals:
    // The creation settings of a new recording; the answerer clears fromAudio to refuse.
    void si_createFromAudioFile(RecogContentInfo& info);
    // A missing, changed or unreadable audio file of a project; the answer is set in the record.
    void si_queryAudioFile(RecogDocComQueryAudioFile& query);
    // In: the path to start from; out: the chosen path, or empty when the user cancelled.
    void si_selectAudioFile(QString& path);
};
