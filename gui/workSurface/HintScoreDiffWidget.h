#pragma once
// The hint shown while recognised tone boxes and the notation differ. Its link aligns the boxes
// with the notation as one undoable step; hovering it lights the differing tones in the view.

#include <QLabel>
#include <QPointer>

class RecogDoc;
class RecogView;

class HintScoreDiffWidget : public QLabel
{
    Q_OBJECT

public:
    explicit HintScoreDiffWidget(QWidget* parent = nullptr);

    // Binds the view and its document; null unbinds.
    void setView(RecogView* view);
    RecogView* view() const;

protected slots:
    void on_resolve();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<RecogView> m_view;
    RecogDoc* m_doc = nullptr;
};
