#pragma once
// Front end of the LAME MP3 library, bound at run time: the library file is looked for in a list
// of folders (then by the system's loader), loaded with QLibrary, and its entry points resolved by
// name into process-wide function pointers. Each object owns one LAME handle; the library stays
// loaded while at least one object holds a handle. init() and close() must be called from one
// thread at a time.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdio>

class QLibrary;

// The parts of LAME's public interface that the entry points use.
struct lame_global_struct;
typedef lame_global_struct* lame_t;
struct hip_global_struct;
typedef hip_global_struct* hip_t;

struct mp3data_struct {
    int header_parsed; // 1 when a header was parsed and the fields below were computed
    int stereo;        // number of channels
    int samplerate;
    int bitrate;
    int mode;
    int mode_ext;
    int framesize;     // samples per channel and MP3 frame
    unsigned long nsamp;
    int totalframes;
    int framenum;
};

namespace MrvHelper {

class QLame {
public:
    QLame() = default;
    ~QLame() = default; // the owner closes the object before destroying it
    QLame(const QLame&) = delete;
    QLame& operator=(const QLame&) = delete;

    bool init();
    void close();
    lame_t getHandle() const { return handle; }
    const QString& getLastError() const { return lastError; }

    static bool findlib(QString& path);
    // Resolves one entry point into *fn; null when the library lacks it.
    static bool resolve(void** fn, const char* name);

    // The folders searched first: the program's folder, the library folder beside it and the
    // folder of the installed program's libraries. Start-up code sets them once.
    static QStringList defaultSearchPathes();
    static bool isLoaded() { return liblame != nullptr; }
    static int useCount() { return used; }

    static QStringList searchPathes;

    static lame_t (*lame_init)();
    static int (*lame_close)(lame_t);
    static int (*lame_set_in_samplerate)(lame_t, int);
    static int (*lame_set_brate)(lame_t, int);
    static int (*lame_set_num_channels)(lame_t, int);
    static int (*lame_set_mode)(lame_t, int);
    static int (*lame_set_decode_only)(lame_t, int);
    static int (*lame_set_VBR)(lame_t, int);
    static int (*lame_set_VBR_quality)(lame_t, float);
    static float (*lame_get_VBR_quality)(const lame_t);
    static int (*lame_set_VBR_mean_bitrate_kbps)(lame_t, int);
    static int (*lame_get_VBR_mean_bitrate_kbps)(const lame_t);
    static int (*lame_init_params)(lame_t);
    static int (*lame_encode_flush)(lame_t, unsigned char*, int);
    static int (*lame_encode_buffer)(lame_t, const short*, const short*, int, unsigned char*, int);
    static int (*lame_encode_buffer_interleaved)(lame_t, short*, int, unsigned char*, int);
    static void (*lame_mp3_tags_fid)(lame_t, FILE*);
    static size_t (*lame_get_lametag_frame)(const lame_t, unsigned char*, size_t);
    static hip_t (*hip_decode_init)();
    static int (*hip_decode_exit)(hip_t);
    static int (*hip_decode1)(hip_t, unsigned char*, size_t, short*, short*);
    static int (*hip_decode1_headers)(hip_t, unsigned char*, size_t, short*, short*, mp3data_struct*);
    // As hip_decode1_headers, and the encoder's delay and padding in samples once the encoder's
    // info frame was read (left unchanged without one).
    static int (*hip_decode1_headersB)(hip_t, unsigned char*, size_t, short*, short*, mp3data_struct*, int*, int*);
    // The library has hip_decode1_headersB (a stand-in returning 0 takes its place otherwise).
    static bool hasHeadersB;

private:
    static bool loadLibrary(QString& error);
    static void resolveAll();
    static void unloadLibrary();

    static QLibrary* liblame;
    static int used;

    lame_t handle = nullptr;
    QString lastError;
};

} // namespace MrvHelper
