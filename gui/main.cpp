// The program: the application object, then the kernel and the GUI, then the event loop. A later
// start while several instances are not allowed hands its file to the running instance instead,
// and runs on its own when that instance does not answer.

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "kernel/Kernel.h"

#include <QAbstractEventDispatcher>

namespace {

int runProgram(App& app)
{
    // Locals end in reverse order, also when an exception unwinds: the GUI, then the kernel.
    Kernel kernel(app.kernelEnvironment());
    Gui gui;
    const int result = QApplication::exec();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->setParent(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    App app(argc, argv);
    // A file-open event that launched the program arrives here and becomes the last file open.
    QCoreApplication::processEvents();

    if (app.mustHandOver()) {
        if (app.handOverToRunningInstance())
            return 0;
        // The running instance cannot be reached (hung, or ended just now): the file opens here
        // instead of nowhere.
        qWarning("The running instance does not answer; this one runs on its own.");
    }
    return runProgram(app);
}
