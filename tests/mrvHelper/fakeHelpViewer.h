#pragma once
// A help viewer of our own for the tests: a shell script that records how it was started (its
// arguments, LANG, one line per start) and every command line it reads, beside itself.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

struct FakeHelpViewer {
    QString dir;

    FakeHelpViewer(const QString& folder, const QString& exeName) : dir(folder)
    {
        QDir().mkpath(dir);
        QFile script(dir + QLatin1Char('/') + exeName);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "here=\"$(dirname \"$0\")\"\n"
                     "echo start >> \"$here/starts.txt\"\n"
                     "printf '%s\\n' \"$@\" > \"$here/args.txt\"\n"
                     "printf '%s\\n' \"$LANG\" > \"$here/lang.txt\"\n"
                     "while IFS= read -r line; do printf '%s\\n' \"$line\" >> \"$here/commands.txt\"; done\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    QStringList lines(const QString& name) const
    {
        QFile file(dir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The recorded lines once there are at least count of them (or what there is after 5 s).
    QStringList waitForLines(const QString& name, int count) const
    {
        QElapsedTimer waited;
        waited.start();
        while (lines(name).size() < count && waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return lines(name);
    }
};
