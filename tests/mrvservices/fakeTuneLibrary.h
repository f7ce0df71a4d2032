/*
 * Imitates the tune library's entry table with plain functions that record what they were called
 * with in the shared fake object. fakeSymbol maps each entry name to one of these functions and
 * returns nullptr for any other name, which is how absent entries reach the front end. The
 * ScoreSoundFake fixture resets fake, starts a ScoreSound on fakeSymbol and then clears the
 * recorded calls, so tests see only their own calls.
 */
#pragma once
// A recording stand-in for the tune library's entry table, for the tests of its front end
// (ScoreSound in the services library, and in the widget library with the answers of real widgets).

#include "mrvHelper/ScoreSound.h"
#include "platform/mrvtune/mrvtuneRecords.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace fakeTune {

using namespace MrvTune;

struct FakeLibrary
{
    QStringList calls;
    // Returned by f_read; a nonzero value lets a test make reading a voice fail.
    int32_t readVoiceResult = 0;
    mrvtunevoiceQ written;
    // -99 shows that the configuration dialog was never reached.
    int32_t pages = -99;
    quintptr configWindow = 0;
    QWidget* menuWindow = nullptr;
    QRect menuAnchor;
    int32_t menuFlags = 0;
    // Start true so a test can see f_sf2 set them false for null pointers.
    bool hintGiven = true;
    bool captionGiven = true;
    QString caption;
    int32_t sf2Flags = 0;
    uint32_t version = 0x02070105;
    int32_t soundFlags = 0x1FF;
};
// An inline variable, so every file including this header shares one instance.
inline FakeLibrary fake;

inline void f_start()
{
    fake.calls << "start";
}
inline void f_end()
{
    fake.calls << "end";
}
inline void f_language(int16_t)
{
    fake.calls << "language";
}
inline void f_options(int32_t, int32_t)
{
    fake.calls << "options";
}
inline int32_t f_flags()
{
    return fake.soundFlags;
}
inline int32_t f_read(int16_t, mrvtunevoiceQ* r)
{
    fake.calls << "read";
    // Fixed values that tests compare against when one of them is kept.
    r->volume = 50;
    r->panorama = 10;
    return fake.readVoiceResult;
}
inline void f_write(int16_t, const mrvtunevoiceQ* r)
{
    fake.calls << "write";
    fake.written = *r;
}
inline void f_tonesOn(int32_t, mrvtuneToneEvent*, int32_t, int32_t)
{
    fake.calls << "tonesOn";
}
inline void f_tonesOff(int32_t, const int16_t*)
{
    fake.calls << "tonesOff";
}
inline void f_config(quintptr window, int32_t, int32_t pages)
{
    fake.configWindow = window;
    fake.pages = pages;
}
// Answers as a user who closes the menu without choosing.
inline bool f_menu(QWidget* window, const QRect* anchor, int32_t flags, mrvtunevoiceExt*)
{
    fake.menuWindow = window;
    fake.menuAnchor = *anchor;
    fake.menuFlags = flags;
    // false reports the menu as closed without a choice.
    return false;
}
inline void f_sf2(QWidget*, int32_t flags, const QString* hint, const QString* caption)
{
    fake.sf2Flags = flags;
    fake.hintGiven = hint != nullptr;
    fake.captionGiven = caption != nullptr;
    fake.caption = caption ? *caption : QString();
}
inline void f_version(uint32_t* v, int32_t*)
{
    *v = fake.version;
}

inline void* fakeSymbol(const QString& name)
{
    static const QMap<QString, void*> table = {
        {"C105", reinterpret_cast<void*>(&f_start)},    {"C106", reinterpret_cast<void*>(&f_end)},
        {"C112", reinterpret_cast<void*>(&f_language)}, {"C92", reinterpret_cast<void*>(&f_options)},
        {"C63", reinterpret_cast<void*>(&f_flags)},     {"C18", reinterpret_cast<void*>(&f_read)},
        {"C17", reinterpret_cast<void*>(&f_write)},     {"C83", reinterpret_cast<void*>(&f_tonesOn)},
        {"C23", reinterpret_cast<void*>(&f_tonesOff)},  {"C85", reinterpret_cast<void*>(&f_config)},
        {"C67", reinterpret_cast<void*>(&f_sf2)},       {"C00", reinterpret_cast<void*>(&f_version)},
        {"C108", reinterpret_cast<void*>(&f_menu)},
    };
    // Unknown names give nullptr.
    return table.value(name, nullptr);
}

// A front end started on the stand-in, with its start-up calls forgotten.
class ScoreSoundFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // fake is global, so resetting it first keeps values set by an earlier test from leaking
        // into this one.
        fake = FakeLibrary();
        ASSERT_TRUE(sound.initWithEntries(&fakeSymbol, false));
        fake.calls.clear();
    }
    MrvHelper::ScoreSound sound{"de"};
};

} // namespace fakeTune
