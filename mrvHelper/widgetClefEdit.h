#pragma once
// The clef editor: a preview of a staff with the chosen clef and a marked c', and three drop-down
// part buttons that change the clef's form, line and octave separately. A quick-choice tool bar
// (createClefToolbar) can be bound to it. A clef may be shown as a preview without committing it.

#include "platform/staffcore/ScoreRecords.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace MrvHelper {

class barsMenu;
class myToolButton;
class widgetnotelines;

class widgetClefEdit : public QWidget
{
    Q_OBJECT

public:
    enum Part { PART_FORM, PART_LINE, PART_OCTAVE, PART_COUNT };
    static constexpr int OPTIONS_PER_PART = 5;

    // Layout 1: preview beside a "Details" group; 2: headers "Vorschau" and "Details" above
    // preview and part buttons; otherwise preview and part buttons side by side.
    widgetClefEdit(QWidget* parent, int layoutType);
    ~widgetClefEdit() override;

    void setClef(Clef clef, bool preview);
    // Shows the "unsichtbar" check box: 1 checked, 0 unchecked, negative partially checked.
    void setInvisible(int value);
    int invisible() const;
    Clef clef() const { return m_clef; }

    widgetnotelines* m_preview;
    QToolButton* m_partButtons[PART_COUNT];
    myToolButton* m_options[PART_COUNT][OPTIONS_PER_PART] = {};
    std::unique_ptr<barsMenu> m_rowsMenus[PART_COUNT];
    // The groups of a tool bar built for this editor: standard and further clefs.
    QButtonGroup* m_toolbarGroups[2] = {};
    QLabel* m_clefName;
    QCheckBox* m_invisible;
    Clef m_clef;
    Clef m_previewClef;
    bool m_previewActive = false;

signals:
    void si_clefChanged(int code);
    void si_clefChanged(int code, int invisible);
    void si_clefDoubleClicked();

public slots:
    void setClefFromAction();
    void setTemporaryClefFromAction();
    void setTemporaryClefFromButton();
    void hideTemporaryClef();
    void setClefFromButton();
    void setClefFormFromButton();
    void setClefOctFromButton();
    void setClefPosFromButton();
    void acceptSelectedClef();
    void chkInvisible_stateChanged(int state);

private:
    QButtonGroup* m_partGroups[PART_COUNT] = {};

    void buildPartButtons(QVBoxLayout* layout);
    void showPart(Part part, myToolButton* option);
    void showNoClef(bool mixed);
    void checkToolbarGroups(int code);
    Clef shownClef() const { return m_previewActive ? m_previewClef : m_clef; }
    // The clef code an action or button sender carries; 0 for none.
    int senderCode(bool fromAction) const;
    // Sets the sender's clef unless its low byte is 0.
    void setClefFromSender(bool fromAction, bool preview);
    // Replaces the line or octave field of the shown clef by the sender's.
    void setClefFieldFromButton(int field);
};

} // namespace MrvHelper
