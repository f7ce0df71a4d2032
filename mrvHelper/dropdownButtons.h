#pragma once
// Buttons and combo boxes that show a drop-down of the caller's choosing instead of Qt's item
// list: a push button painted as a combo box, a combo box that only reports clicks, and a button
// that shows a music-font symbol chosen from its menu.

#include <QComboBox>
#include <QProxyStyle>
#include <QPushButton>

namespace MrvHelper {

// A push button painted as a non-editable combo box showing the button's text.
class QDropdownMenuButton2 : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A combo box that never opens its own list: a left click or Space emits clicked(). Further left
// clicks are reported only after the owner clears m_clicked; Space is reported every time.
class QDropdownComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    bool m_clicked = false;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A push button whose label is a music-font symbol (through theSymbolButtonStyle) followed by the
// button's text. Connect the triggered() signals of its menu's actions to menuclicked(); each
// action's data is the symbol it chooses.
class QDropdownSymbolButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QDropdownSymbolButton(QWidget* parent = nullptr);

    void setSymbol(wchar_t s);
    wchar_t symbol() const { return m_symbol; }

signals:
    void symbolChanged(wchar_t symbol);

public slots:
    void menuclicked();

private:
    wchar_t m_symbol = 0;
};

// The style of symbol buttons: room for the symbol left of the text, which it draws.
class SymbolButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// The one instance, shared by all symbol buttons; it proxies the application style and lives as
// long as the application.
SymbolButtonStyle* theSymbolButtonStyle();

// A combo box that runs a menu of the owner's choosing next to itself instead of its list. The
// owner may fill the menu on aboutToShow() and reacts to the menu's own signals.
class QMenuComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Not owned.
    QMenu* m_menu = nullptr;

    void showPopup() override;

signals:
    void aboutToShow();
};

} // namespace MrvHelper
