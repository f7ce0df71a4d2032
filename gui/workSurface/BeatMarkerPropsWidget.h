#pragma once
// Side-panel page for the selected beat markers: whether they fix a bar line or any beat, and
// deleting them. It works through the edit manager's marker actions, so a change is the same
// history step as from the menu.

#include "mrvHelper/RubricContentWidget.h"

class HelpField;
class QRadioButton;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class ActionPushButton;
}

class BeatMarkerPropsWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit BeatMarkerPropsWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used. Shown while beat markers
    // are selected, hidden while tones are; otherwise it stays as it was.
    void adapt(RecogView* view, int changeFlags);

    QRadioButton* rbTypeBar = nullptr;
    QRadioButton* rbTypeBeat = nullptr;
    HelpField* hfTypeBeat = nullptr;
    MrvHelper::ActionPushButton* buDelete = nullptr;

protected slots:
    void on_rbTypeBar();
    void on_rbTypeBeat();

private:
    void buildForm();
    void showMarkerType();

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
};
