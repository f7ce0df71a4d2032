#pragma once
// Common base of the views of a document. A view is a parent-less widget that the document GUI
// manager places in a sub-window; it knows its document (which outlives it), tells the view
// type, and saves and restores its state as an opaque variant kept with the document.

#include <QVariant>
#include <QWidget>

class AbstractDoc;

class AbstractView : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractView(AbstractDoc* doc);

    AbstractDoc* doc() const { return m_doc; }
    // The document's type (0 recognition, 1 sound).
    int viewType() const;

    // Restores a state returned by queryGuiData; the base keeps no state.
    virtual void applyGuiData(const QVariant& data);
    // The view's state; the base returns an invalid variant.
    virtual QVariant queryGuiData() const;

    // A new view of the class that shows the document's type; null for any other type. The
    // caller owns and places it.
    static AbstractView* createView(AbstractDoc* doc);

private:
    AbstractDoc* m_doc;
};
