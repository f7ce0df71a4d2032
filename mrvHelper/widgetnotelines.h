#pragma once
// A view of one five-line staff (or two) with its clef that edits which of eleven rows are drawn
// and how, optionally with the ends of a bar line and an ambitus; or, as the clef editor's
// preview, only shows a clef with a marked c'. Flags: see NotelinesFlag.

#include "sceneNotelines.h"

#include <QByteArray>
#include <QGraphicsView>

class QAbstractButton;

namespace MrvHelper {

class widgetnotelines : public QGraphicsView
{
    Q_OBJECT

public:
    widgetnotelines(int flags, QWidget* parent = nullptr);
    explicit widgetnotelines(QWidget* parent = nullptr) : widgetnotelines(NOTELINES_EDIT, parent) {}

    // False for fewer than 11 characters or the current pattern.
    bool setNotelines(const char* lines);
    // Copies the 11 characters, without terminator.
    void getNotelines(char* out) const;
    void setClef(Clef clef);
    void setClef2(Clef clef);
    void setAmbitus(Ambitus ambitus);
    // An end with an alternative row below its main row is stored the other way round; false when
    // unchanged. Nothing is repainted or reported.
    bool setBarlineFrom(int row, int alternative);
    bool setBarlineTo(int row, int alternative);
    // A button that sets a standard pattern (copied, so the caller's text may go); null lines
    // makes it the custom button, which is checked when the pattern matches no other.
    void connectStdButton(QAbstractButton* button, const char* lines);
    // Checks the button of the current pattern (after a change made with the items).
    void checkStdButton();
    sceneNotelines* notelinesScene() const { return m_scene; }

    QSize sizeHint() const override;

signals:
    void linesChanged(QString lines);

public slots:
    void setStdNotelines();
    void emitLinesChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool copyLines(const char* lines);
    static bool setBarlineEnd(signed char* end, int row, int alternative);

    QList<QAbstractButton*> m_stdButtons;
    // Copies of the buttons' patterns; a null array marks the custom button.
    QList<QByteArray> m_stdLines;
    sceneNotelines* m_scene;
};

} // namespace MrvHelper
