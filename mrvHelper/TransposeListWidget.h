#pragma once
// The list of the transposition menu: rows from +35 down to -35 semitones; it keeps its widget
// action's data equal to the current row's transposition, and Page Up / Page Down move an octave.

#include <QListWidget>

namespace MrvHelper {

class myWidgetAction;

class TransposeListWidget : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int MAX_TRANSPOS = 35;
    static int rowOf(int transpos) { return MAX_TRANSPOS - transpos; }

    explicit TransposeListWidget(QWidget* parent = nullptr);

    myWidgetAction* m_action = nullptr;

public slots:
    void onCurItemChanged(QListWidgetItem* cur, QListWidgetItem*);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

} // namespace MrvHelper
