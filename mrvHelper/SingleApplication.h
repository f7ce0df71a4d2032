#pragma once
// A QApplication that knows whether the same program already runs for the same user and carries
// byte messages from later instances to the first one (see SingleApplicationPrivate).

#include "mrvHelper/SingleApplicationPrivate.h"

#include <QApplication>

namespace MrvHelper {

class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    using Mode = SingleApplicationPrivate::Mode;
    using Options = SingleApplicationPrivate::Options;
    static constexpr Mode ModePerUser = SingleApplicationPrivate::ModePerUser;
    static constexpr Mode ModeNotifyOnSecondary = SingleApplicationPrivate::ModeNotifyOnSecondary;
    static constexpr Mode ModeIgnoreVersion = SingleApplicationPrivate::ModeIgnoreVersion;
    static constexpr Mode ModeIgnorePath = SingleApplicationPrivate::ModeIgnorePath;

    // With startNow the service starts at once, per user, without secondaries.
    SingleApplication(int& argc, char** argv, bool startNow);
    ~SingleApplication() override;

    // Starts the service once. A secondary that is not allowed ends the process: with exit code 0
    // when it could announce itself to the running instance, otherwise with a message on the
    // error output and exit code 1.
    void init(bool secondariesAllowed, Options options, int timeout);

    bool isPrimary() const;
    bool isSecondary() const;
    quint32 instanceId() const;
    // Sends bytes to the primary; whether they were flushed. False at once in the primary.
    bool sendMessage(const QByteArray& message, int timeout);

signals:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    SingleApplicationPrivate* d = nullptr;
};

} // namespace MrvHelper
