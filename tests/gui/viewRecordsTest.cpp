/*
 * Checks the recognition view's state records in the form they take in a project file, and the
 * factory that picks a view for a document. Records go through a little-endian CArchive by way of
 * the store and load helpers, and filledState sets many fields so that a round trip shows each one
 * surviving. Damaged or newer streams must be refused and must leave the target record as it was.
 * A zero zoom must leave a fresh record invalid. Each document type maps to one view class and
 * view type number, and an unknown type maps to none.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/AbstractView.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/SoundView.h"

#include "kernel/SoundDoc.h"
#include "kernel/recogDoc/RecogDoc.h"

#include "CArchive.h"

#include <QBuffer>

#include <memory>

namespace {

// Writes a record into bytes the way the project file does (the stream keeps its byte order).
template <class T>
QByteArray store(T record)
{
    // The same serialize call writes here and reads in load. Which way it goes is set by the
    // archive's second argument, true here and false in load.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    CArchive ar(&stream, true, false);
    record.serialize(ar);
    return bytes;
}

// Reads a record from bytes; false when the archive reports damage.
template <class T>
bool load(const QByteArray& bytes, T& record)
{
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    CArchive ar(&stream, false, false);
    record.serialize(ar);
    // Damage is read from the archive after serialize, not from serialize itself. A thrown
    // WrongVersionException passes straight through to the caller, as the version test expects.
    return ar.isOk();
}

// Sets fields to distinct values so that a field dropped or mixed up in a round trip fails the
// equality check. splitterState is left unset.
RecogViewGuiData filledState()
{
    RecogViewGuiData d;
    d.valid = true;
    d.displayMode = 3;
    d.lastAudioEditMode = 5;
    d.zooms = {2.5, 10, 1, 0.75};
    d.intensities = {100, 0.7, 0.5};
    d.settings.showOnsets = true;
    d.settings.workRaster.raster = 16;
    d.settings.barLinesAlwaysEditable = true;
    d.soundSettings.tempoF = 0.5;
    // Three tones across two voices, which the round-trip test counts again after loading.
    d.selection.setTones({RecogSelTone(0, 2), RecogSelTone(1, 0), RecogSelTone(1, 4)});
    d.selection.cursorVoice = 1;
    d.selection.cursorTime = rational(3, 8);
    d.toneEditSettings.editBothTimes = false;
    d.toneRowStretch = 420;
    d.scoreRowStretch = 180;
    d.scrollPositions = {12.5, 600, 0, 40};
    return d;
}

TEST(RecogViewSettingsTest, DefaultArchiveForm)
{
    // Pins the exact bytes of a default settings record, so any change to its stored layout shows
    // up here.
    const QByteArray bytes = store(RecogViewSettings());
    const QByteArray flags = QByteArray::fromHex("010000000100000101010101010100");
    const QByteArray raster = QByteArray::fromHex("010000000800000000");
    EXPECT_EQ(bytes, flags + raster + QByteArray::fromHex("0000"));
}

TEST(RecogViewGuiDataTest, FilledStateSurvivesTheProjectStream)
{
    const RecogViewGuiData original = filledState();
    RecogViewGuiData loaded;
    ASSERT_TRUE(load(store(original), loaded));
    EXPECT_EQ(loaded, original);
    EXPECT_TRUE(loaded.splitterState.isNull());
    EXPECT_EQ(loaded.selection.tones.size(), 3);

    RecogViewGuiData empty;
    // A default record stores and loads cleanly but stays invalid, so an empty view state is never
    // mistaken for a real one.
    ASSERT_TRUE(load(store(RecogViewGuiData()), empty));
    EXPECT_FALSE(empty.valid);

    // Inside a variant of the registered type, as the project file keeps the view state.
    RecogViewGuiData::registerType();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << QVariant::fromValue(original);
    }
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    QVariant variant;
    in >> variant;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    ASSERT_TRUE(variant.canConvert<RecogViewGuiData>());
    EXPECT_EQ(variant.value<RecogViewGuiData>(), original);
}

TEST(RecogViewGuiDataTest, NewerVersionsAreRefusedWithTheVersionException)
{
    QByteArray bytes = store(filledState());
    // With the little-endian layout the version's low byte comes first, so this raises the stored
    // version to 2.
    bytes[0] = 2;
    RecogViewGuiData d;
    EXPECT_THROW(load(bytes, d), WrongVersionException);

    // A newer nested record is refused alike.
    QByteArray nested = store(RecogViewSettings());
    nested[0] = 2;
    RecogViewSettings s;
    EXPECT_THROW(load(nested, s), WrongVersionException);
}

// Overwrites the int32 at a byte offset of a stored filled state.
QByteArray withInt32At(int offset, qint32 value)
{
    // Writes the bytes low first to match the little-endian stream: 9 becomes 09 00 00 00 and -1
    // becomes FF FF FF FF.
    QByteArray bytes = store(filledState());
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(RecogViewGuiDataTest, DamagedStateIsRefusedAndKeepsTheOldOne)
{
    // Offsets: version 0, flags 4 and 5, display mode 6, last audio-edit mode 10, zoom count 14.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", store(filledState()).left(60)},
        {"display mode out of range", withInt32At(6, 9)},
        {"negative audio-edit mode", withInt32At(10, -1)},
        {"forged zoom count", withInt32At(14, 0x7FFFFFFF)},
        {"negative zoom count", withInt32At(14, -3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecogViewGuiData d = filledState();
        // The display mode 1 differs from the stored 3. If a damaged load applied even its first
        // fields, the equality check below would catch it.
        d.displayMode = 1;
        const RecogViewGuiData before = d;
        // A refused load must leave the record exactly as it was, not half filled.
        EXPECT_FALSE(load(c.bytes, d));
        EXPECT_EQ(d, before);
    }

    // A zero zoom would divide by zero in the view.
    RecogViewGuiData zeroZoom = filledState();
    zeroZoom.zooms[1] = 0;
    RecogViewGuiData d;
    EXPECT_FALSE(load(store(zeroZoom), d));
    // The refused record keeps its default, invalid state.
    EXPECT_FALSE(d.valid);
}

TEST(RecogViewGuiDataTest, ToneEditSettingsCompareByTheirFlag)
{
    // The two defaults differ only in editBothTimes, so the inequality shows that operator== looks
    // at that flag.
    ToneEditSettings a, b;
    b.editBothTimes = false;
    EXPECT_NE(a, b);
    ToneEditSettings loaded;
    ASSERT_TRUE(load(store(b), loaded));
    EXPECT_EQ(loaded, b);
}

// Stands for a document type that the factory maps to no view. Its load and save always fail, and
// only docType matters here.
class UnknownDoc : public AbstractDoc {
public:
    int docType() const override { return 2; }
    bool load(const QString&, QString&) override { return false; }
    bool save(const QString&, QString&) override { return false; }
};

TEST(AbstractViewTest, FactoryPicksTheViewByDocumentType)
{
    RecogDoc recogDoc;
    // The view comes back owned by the caller with no parent, so a unique_ptr holds it.
    std::unique_ptr<AbstractView> recog(AbstractView::createView(&recogDoc));
    ASSERT_NE(qobject_cast<RecogView*>(recog.get()), nullptr);
    EXPECT_EQ(recog->doc(), &recogDoc);
    EXPECT_EQ(recog->viewType(), 0);
    EXPECT_EQ(recog->parent(), nullptr);

    SoundDoc soundDoc;
    std::unique_ptr<AbstractView> sound(AbstractView::createView(&soundDoc));
    auto* soundView = qobject_cast<SoundView*>(sound.get());
    ASSERT_NE(soundView, nullptr);
    EXPECT_EQ(soundView->doc(), &soundDoc);
    EXPECT_EQ(sound->viewType(), 1);
    // Handing a sound view recognition-view state still leaves it reporting no state of its own.
    sound->applyGuiData(QVariant::fromValue(filledState()));
    EXPECT_FALSE(sound->queryGuiData().isValid());

    UnknownDoc unknown;
    // An unmapped type yields nullptr rather than some fallback view.
    EXPECT_EQ(AbstractView::createView(&unknown), nullptr);
}

} // namespace
