#pragma once
// A question-mark icon that shows its help text in the library's tool-tip label when it is
// clicked or hovered. It hides itself while it has no text.

#include "mrvHelper/IconLabel.h"

namespace MrvHelper {

class TipHelpField : public IconLabel
{
    Q_OBJECT

public:
    explicit TipHelpField(QWidget* parent = nullptr, bool visible = true);
    ~TipHelpField() override;

    // Derived fields replace the question mark.
    virtual void setIcon(const QIcon& icon);

    QString helpText() const { return m_helpText; }

public slots:
    // Shows the field for a non-empty text and hides it for an empty one.
    void setHelpText(const QString& text);
    // Takes the text from the property "helpText" of o.
    void setHelpText(QObject* o);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_helpText;
};

} // namespace MrvHelper
