#pragma once
// The question about a project's missing, changed or unreadable audio file. It only presents the
// document layer's record and writes one answer into it: "SELECT" (choose another file), "FORCE"
// (use the file found in spite of its differences) or "CANCEL".

#include <QDialog>

#include <memory>

class RecogDocComQueryAudioFile;
class Ui_QueryAudioFileDlg;

class QueryAudioFileDlg : public QDialog
{
    Q_OBJECT

public:
    QueryAudioFileDlg(RecogDocComQueryAudioFile* query, QWidget* parent);
    ~QueryAudioFileDlg() override;

    Ui_QueryAudioFileDlg* form() const { return ui.get(); }

public slots:
    void on_buSelect();
    void on_buForce();
    void reject() override;

private:
    std::unique_ptr<Ui_QueryAudioFileDlg> ui;
    RecogDocComQueryAudioFile* query;
};
