#pragma once
// The GUI's answers to the document layer's questions: each request of the kernel's document
// channel becomes a modal dialog on the main window, and the answer is left in the request
// before the emit returns. While a dialog runs the arrow cursor is pushed, so that a busy cursor
// of the document layer comes back when it closes.

#include <QObject>
#include <QString>

class RecogContentInfo;
class RecogDocComQueryAudioFile;

class GuiRecogDocCom : public QObject
{
    Q_OBJECT

public:
    GuiRecogDocCom();

public slots:
    void on_createFromAudioFile(RecogContentInfo& info);
    void on_queryAudioFile(RecogDocComQueryAudioFile& info);
    void on_selectAudioFile(QString& sFileName);
};
