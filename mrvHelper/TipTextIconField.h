#pragma once
// A frame with a text and an icon that shows its help text like the help field does.

#include <QColor>
#include <QFrame>
#include <QIcon>

class QLabel;

namespace MrvHelper {

class IconLabel;

class TipTextIconField : public QFrame
{
    Q_OBJECT

public:
    explicit TipTextIconField(QWidget* parent = nullptr);
    ~TipTextIconField() override;

    // The text and the icon are each shown only while they are not empty.
    void setText(const QString& text);
    QString text() const;
    void setIcon(const QIcon& icon);
    QIcon icon() const;

    void setHelpText(const QString& text) { m_helpText = text; }
    QString helpText() const { return m_helpText; }

    void setHoverColor(const QColor& c);
    QColor hoverColor() const { return m_hoverColor; }

    QLabel* textLabel() const { return m_textLabel; }
    IconLabel* iconLabel() const { return m_iconLabel; }

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* m_textLabel;
    IconLabel* m_iconLabel;
    QString m_helpText;
    QColor m_hoverColor{0, 0, 0, 30};
    bool m_hovered = false;
};

} // namespace MrvHelper
