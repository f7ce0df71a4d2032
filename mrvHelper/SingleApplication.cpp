/*
 * Wraps SingleApplicationPrivate in the application object. init builds it once, forwards its two
 * signals, and ends the process when start refuses this instance. While no private object exists,
 * the queries answer not primary, id 0 and no message sent.
 */
#include "mrvHelper/SingleApplication.h"

#include <cstdio>
#include <cstdlib>

namespace MrvHelper {

SingleApplication::SingleApplication(int& argc, char** argv, bool startNow) : QApplication(argc, argv)
{
    // The 100 ms bound the waits of a secondary for the primary.
    if (startNow)
        init(false, ModePerUser, 100);
}

SingleApplication::~SingleApplication()
{
    delete d;
}

void SingleApplication::init(bool secondariesAllowed, Options options, int timeout)
{
    // Repeated calls are ignored, so the options of the first call stay.
    if (d)
        return;
    d = new SingleApplicationPrivate;
    connect(d, &SingleApplicationPrivate::instanceStarted, this, &SingleApplication::instanceStarted);
    connect(d, &SingleApplicationPrivate::receivedMessage, this, &SingleApplication::receivedMessage);
    if (!d->start(secondariesAllowed, options, timeout)) {
        // Not allowed to run: the running instance has been told, or the user is told here why
        // nothing happens.
        const bool told = d->reachedPrimary();
        // told is read before d goes. Deleting d before exit closes its socket and releases the
        // shared block.
        delete d;
        d = nullptr;
        if (told)
            std::exit(0);
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QCoreApplication::translate(
                         "MrvHelper::SingleApplication",
                         "Das Programm läuft bereits, antwortet aber nicht. Beenden Sie es und starten Sie neu.")));
        std::exit(1);
    }
}

bool SingleApplication::isPrimary() const
{
    return d && d->isPrimary();
}

bool SingleApplication::isSecondary() const
{
    // Also true when no service runs.
    return !isPrimary();
}

quint32 SingleApplication::instanceId() const
{
    return d ? d->instanceId() : 0;
}

bool SingleApplication::sendMessage(const QByteArray& message, int timeout)
{
    return d && d->sendMessage(message, timeout);
}

} // namespace MrvHelper
