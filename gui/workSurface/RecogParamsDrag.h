#pragma once
// One gesture on the recognition sensitivity, as the sliders that set it drive it: a press
// opens the edit, every value change applies new parameters inside its own open/close pair,
// and the release closes it. The step goes into the history when the last open request is
// closed, so a mouse drag makes one step and a keyboard or wheel change one step of its own.
// The editor drops the step when the parameters end where they started.

#include <QString>

#include <functional>
#include <utility>

class NeuroRecogParams;
class RecogDoc;
class RecogOpParamsDrag;
class RecogView;

class RecogParamsDrag
{
public:
    // `stepName` is the name the history shows for the step.
    explicit RecogParamsDrag(QString stepName) : m_stepName(std::move(stepName)) {}

    // The document and view edited; the view may be null (the selection is then empty).
    void bind(RecogDoc* doc, RecogView* view);

    void start();
    // Applies the parameters and shows the editor's selection in the view.
    void update(const NeuroRecogParams& params);
    void end();
    // One change of the document's current parameters as a complete start-update-end pair.
    void change(const std::function<void(NeuroRecogParams&)>& edit);

    bool isOpen() const { return m_nesting > 0; }

private:
    QString m_stepName;
    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
    int m_nesting = 0;
    // Owned by the document's editor from startOp on.
    RecogOpParamsDrag* m_op = nullptr;
};
