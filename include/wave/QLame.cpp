#include "wave/QLame.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace MrvHelper {

// Empty until set from outside. While it stays empty, loadLibrary refuses to load anything, the
// system loader included.
QStringList QLame::searchPathes;
QLibrary* QLame::liblame = nullptr;
// Counts the objects that currently hold a LAME handle; it is raised only after lame_init
// succeeded.
int QLame::used = 0;

lame_t (*QLame::lame_init)() = nullptr;
int (*QLame::lame_close)(lame_t) = nullptr;
int (*QLame::lame_set_in_samplerate)(lame_t, int) = nullptr;
int (*QLame::lame_set_brate)(lame_t, int) = nullptr;
int (*QLame::lame_set_num_channels)(lame_t, int) = nullptr;
int (*QLame::lame_set_mode)(lame_t, int) = nullptr;
int (*QLame::lame_set_decode_only)(lame_t, int) = nullptr;
int (*QLame::lame_set_VBR)(lame_t, int) = nullptr;
int (*QLame::lame_set_VBR_quality)(lame_t, float) = nullptr;
float (*QLame::lame_get_VBR_quality)(const lame_t) = nullptr;
int (*QLame::lame_set_VBR_mean_bitrate_kbps)(lame_t, int) = nullptr;
int (*QLame::lame_get_VBR_mean_bitrate_kbps)(const lame_t) = nullptr;
int (*QLame::lame_init_params)(lame_t) = nullptr;
int (*QLame::lame_encode_flush)(lame_t, unsigned char*, int) = nullptr;
int (*QLame::lame_encode_buffer)(lame_t, const short*, const short*, int, unsigned char*, int) = nullptr;
int (*QLame::lame_encode_buffer_interleaved)(lame_t, short*, int, unsigned char*, int) = nullptr;
void (*QLame::lame_mp3_tags_fid)(lame_t, FILE*) = nullptr;
size_t (*QLame::lame_get_lametag_frame)(const lame_t, unsigned char*, size_t) = nullptr;
hip_t (*QLame::hip_decode_init)() = nullptr;
int (*QLame::hip_decode_exit)(hip_t) = nullptr;
int (*QLame::hip_decode1)(hip_t, unsigned char*, size_t, short*, short*) = nullptr;
int (*QLame::hip_decode1_headers)(hip_t, unsigned char*, size_t, short*, short*, mp3data_struct*) = nullptr;
int (*QLame::hip_decode1_headersB)(hip_t, unsigned char*, size_t, short*, short*, mp3data_struct*, int*,
                                   int*) = nullptr;
bool QLame::hasHeadersB = false;

namespace {

// A stand-in of the right type for an entry point the library lacks: it accepts the arguments
// and returns a zero value (a null handle or decoder for the pointer results), so every entry
// point can be called and the callers see a plain failure result.
template <class F> struct MissingEntry;
// R() also works for void results, and it gives a null pointer for handle types such as lame_t.
template <class R, class... A> struct MissingEntry<R (*)(A...)> {
    static R call(A...) { return R(); }
};

template <class F> bool resolveTyped(F& fn, const char* name)
{
    void* p = nullptr;
    if (QLame::resolve(&p, name)) {
        fn = reinterpret_cast<F>(p);
        return true;
    }
    fn = &MissingEntry<F>::call;
    return false;
}

QStringList libraryFileNames()
{
#if defined(Q_OS_MACOS)
    return {"libmp3lame.dylib"};
#elif defined(Q_OS_WIN)
    return {"libmp3lame.dll"};
#else
    return {"libmp3lame.so.0", "libmp3lame.so"};
#endif
}

QString tr(const char* text)
{
    return QCoreApplication::translate("MrvHelper::QLame", text);
}

} // namespace

// Folders are tried in searchPathes order, and the names in order within each folder; the first
// existing file wins. Only existence is checked, so loadLibrary may still fail on the chosen file.
// path is left untouched when nothing matches.
bool QLame::findlib(QString& path)
{
    const QStringList names = libraryFileNames();
    for (const QString& folder : searchPathes) {
        const QDir dir(folder);
        for (const QString& name : names) {
            const QString candidate = dir.filePath(name);
            if (QFileInfo::exists(candidate)) {
                path = candidate;
                return true;
            }
        }
    }
    return false;
}

bool QLame::resolve(void** fn, const char* name)
{
    *fn = liblame ? reinterpret_cast<void*>(liblame->resolve(name)) : nullptr;
    if (!*fn)
        qDebug("lame: %s not found", name);
    return *fn != nullptr;
}

// applicationDirPath needs a QCoreApplication, so without one only /usr/local/lib is returned.
QStringList QLame::defaultSearchPathes()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QDir appDir(QCoreApplication::applicationDirPath());
        folders << appDir.path() << appDir.filePath("../lib") << appDir.filePath("../Frameworks");
    }
    folders << QStringLiteral("/usr/local/lib");
    return folders;
}

void QLame::resolveAll()
{
    resolveTyped(lame_init, "lame_init");
    resolveTyped(lame_close, "lame_close");
    resolveTyped(lame_set_in_samplerate, "lame_set_in_samplerate");
    resolveTyped(lame_set_brate, "lame_set_brate");
    resolveTyped(lame_set_num_channels, "lame_set_num_channels");
    resolveTyped(lame_set_mode, "lame_set_mode");
    resolveTyped(lame_set_decode_only, "lame_set_decode_only");
    resolveTyped(lame_set_VBR, "lame_set_VBR");
    resolveTyped(lame_set_VBR_quality, "lame_set_VBR_quality");
    resolveTyped(lame_get_VBR_quality, "lame_get_VBR_quality");
    resolveTyped(lame_set_VBR_mean_bitrate_kbps, "lame_set_VBR_mean_bitrate_kbps");
    resolveTyped(lame_get_VBR_mean_bitrate_kbps, "lame_get_VBR_mean_bitrate_kbps");
    resolveTyped(lame_init_params, "lame_init_params");
    resolveTyped(lame_encode_flush, "lame_encode_flush");
    resolveTyped(lame_encode_buffer, "lame_encode_buffer");
    resolveTyped(lame_encode_buffer_interleaved, "lame_encode_buffer_interleaved");
    resolveTyped(lame_mp3_tags_fid, "lame_mp3_tags_fid");
    resolveTyped(lame_get_lametag_frame, "lame_get_lametag_frame");
    resolveTyped(hip_decode_init, "hip_decode_init");
    resolveTyped(hip_decode_exit, "hip_decode_exit");
    resolveTyped(hip_decode1, "hip_decode1");
    resolveTyped(hip_decode1_headers, "hip_decode1_headers");
    hasHeadersB = resolveTyped(hip_decode1_headersB, "hip_decode1_headersB");
}

// Outside the folders, QLibrary gets the name mp3lame with version 0 and builds the platform file
// name itself. On failure liblame is null again, so the next init() retries. error tells apart a
// file that could not be loaded from no library found at all.
bool QLame::loadLibrary(QString& error)
{
    if (searchPathes.isEmpty()) {
        error = tr("Fehler: Keine Suchpfade für LAME-Bibliothek definiert.");
        return false;
    }
    QString path;
    const bool inFolder = findlib(path);
    // Not in the folders: an installed library is found by the system's loader.
    liblame = inFolder ? new QLibrary(path) : new QLibrary(QStringLiteral("mp3lame"), 0);
    if (!liblame->load()) {
        if (!inFolder)
            qDebug() << "QLame::loadLibrary -" << liblame->errorString();
        delete liblame;
        liblame = nullptr;
        error = inFolder ? tr("Fehler beim Laden der LAME-Bibliothek.") : tr("Fehler: LAME-Bibliothek nicht gefunden.");
        return false;
    }
    resolveAll();
    return true;
}

void QLame::unloadLibrary()
{
    if (!liblame)
        return;
    liblame->unload();
    delete liblame;
    liblame = nullptr;
}

bool QLame::init()
{
    if (handle)
        return true;
    if (used == 0 && !loadLibrary(lastError))
        return false;
    handle = lame_init();
    if (handle) {
        ++used;
        return true;
    }
    if (used == 0)
        unloadLibrary();
    lastError = tr("Fehler beim Initialisieren der LAME-Bibliothek.");
    return false;
}

// Does nothing without a handle. lame_close runs before the count drops, because the last close
// unloads the library that provides it.
void QLame::close()
{
    if (!handle)
        return;
    lame_close(handle);
    handle = nullptr;
    if (--used == 0)
        unloadLibrary();
}

} // namespace MrvHelper
