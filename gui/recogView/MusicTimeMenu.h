#pragma once
// The pop-up that sets the time signature of a view's document: numerator and denominator.
// Every change the boxes report is applied at once as one undoable step "Takt".

#include "mrvHelper/PopupWidget.h"

#include <QPointer>

#include <memory>

class RecogDoc;
class RecogView;
class Ui_MusicTimeMenu;

class MusicTimeMenu : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit MusicTimeMenu(QWidget* parent = nullptr);
    ~MusicTimeMenu() override;

    // Binds the pop-up to the view's document and shows its time signature without editing;
    // disabled without a document.
    void adapt(RecogView* view);

    Ui_MusicTimeMenu* form() const { return m_ui.get(); }

protected slots:
    void on_spTimeNum();
    void on_cbTimeDenom();

private:
    void setMusicTime();

    std::unique_ptr<Ui_MusicTimeMenu> m_ui;
    RecogDoc* m_doc = nullptr;
    QPointer<RecogView> m_view;
};
