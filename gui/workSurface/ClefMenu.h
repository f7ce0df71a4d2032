#pragma once
// Pop-up for the clef of one staff of a view's document: the clef dialog's header, the tool bar
// of the standard clefs, the clef editor and an OK button. OK writes the clef through the view,
// which records it as a voice set-up step when it differs. The pop-up follows its view only as
// long as the view exists: a view closed while the menu is open is forgotten, not used.

#include "mrvHelper/PopupWidget.h"

#include <QPointer>

class QButtonGroup;
class QDialogButtonBox;
class QPushButton;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class widgetClefEdit;
}

class ClefMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit ClefMenu(QWidget* parent = nullptr);

    // Binds the pop-up to a staff of the view and shows its clef; disabled without a document.
    void adapt(RecogView* view, int staff);

    MrvHelper::widgetClefEdit* clefEdit() const { return m_edit; }
    QPushButton* okButton() const;
    // The tool bar's button groups: standard and further clefs.
    QButtonGroup* toolbarGroup(int index) const { return m_groups[index]; }

signals:
    void si_closeMenu();

private slots:
    void on_ok();

private:
    MrvHelper::widgetClefEdit* m_edit;
    RecogDoc* m_doc = nullptr;
    QPointer<RecogView> m_view;
    int m_staff = -1;
    QDialogButtonBox* m_buttons;
    QButtonGroup* m_groups[2] = {nullptr, nullptr};
};
