#pragma once
// Pop-up with a clef editor and an OK button for the clef of one staff of a view's document.
// OK writes the clef through the view, which records it as a voice set-up step when it differs.

#include "mrvHelper/PopupWidget.h"

class QPushButton;
class RecogView;
namespace MrvHelper {
class widgetClefEdit;
}

class ClefMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ClefMenu(QWidget* parent = nullptr);

    // Binds the pop-up to a staff of the view (disabled without a view) and shows its clef.
    void adapt(RecogView* view, int staff);

    MrvHelper::widgetClefEdit* clefEdit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

signals:
    void si_closeMenu();

private:
    void on_ok();

    RecogView* m_view = nullptr;
    int m_staff = 0;
    MrvHelper::widgetClefEdit* m_edit;
    QPushButton* m_ok;
};
