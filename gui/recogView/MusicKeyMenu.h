#pragma once
// The pop-up that sets the (sounding) key of a view's document: signature and mode boxes bound
// through a key group. Every change is one undoable step "Tonart".

#include "mrvHelper/PopupWidget.h"

#include <QPointer>

#include <memory>

class CMusicKey;
class CMusicKeyGuiGroup;
class RecogDoc;
class RecogView;
class Ui_MusicKeyMenu;

class MusicKeyMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit MusicKeyMenu(QWidget* parent = nullptr);
    ~MusicKeyMenu() override;

    // Binds the pop-up to the view's document and shows its key without editing; disabled
    // without a document.
    void adapt(RecogView* view);

    Ui_MusicKeyMenu* form() const { return m_ui.get(); }
    CMusicKeyGuiGroup* keyGroup() const { return m_keyGroup; }

protected slots:
    void on_keyChanged(const CMusicKey& key);

private:
    std::unique_ptr<Ui_MusicKeyMenu> m_ui;
    CMusicKeyGuiGroup* m_keyGroup = nullptr;
    RecogDoc* m_doc = nullptr;
    QPointer<RecogView> m_view;
};
