#pragma once
// The settings of a new project made from an audio file: which stretch of the recording to
// analyse and whether it contains singing (and how to treat it). The dialog writes every change
// straight into the caller's record; closing it other than with OK clears the record's
// created-from-audio flag, which the document layer takes as a cancel.

#include <QDialog>

#include <memory>

class RecogContentInfo;
class Ui_CreateRecogDocDlg;

class CreateRecogDocDlg : public QDialog
{
    Q_OBJECT

public:
    CreateRecogDocDlg(RecogContentInfo* info, QWidget* parent);
    ~CreateRecogDocDlg() override;

    // The form, for the answerers of tests.
    Ui_CreateRecogDocDlg* form() const { return ui.get(); }

    // The sample range of a time section, inclusive, from the texts of the two time fields:
    // each -1 when its text is no time; both -1 when the end is not after the start.
    static void sectionRange(const QString& start, const QString& end, int numSamples, int sampleRate, int& first,
                             int& last);

public slots:
    void updateInfo();
    void reject() override;
    void on_help();

private:
    std::unique_ptr<Ui_CreateRecogDocDlg> ui;
    RecogContentInfo* info;
};
