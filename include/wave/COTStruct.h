#pragma once
// Partial amplitudes of one tone: the fundamental and 15 overtones.
#include <cstdint>
#include <cstring>

class CArchive;

// Sixteen partial amplitudes as doubles (index 0 = fundamental). A plain value:
// construction, copy and norm never allocate, since the carpet computation builds
// hundreds of them per frame.
class COTStruct {
public:
    static constexpr int NUM_OT = 16;

    COTStruct() { clear(); ot[0] = 1.0; }

    double& operator[](int k) { return ot[k]; }
    const double& operator[](int k) const { return ot[k]; }

    // Plain vector stores rather than memset and memcmp: the carpet computation tests and
    // clears thousands per frame. The compiler would turn a loop of zeros into a string
    // instruction whose start-up costs more than the 128 bytes; it cannot once the zeros
    // come out of an (empty) asm statement.
    void clear()
    {
        typedef double Pair __attribute__((vector_size(16)));
        Pair zero = {0.0, 0.0};
#if defined(__SSE2__)
        __asm__("" : "+x"(zero));
#endif
        for (int k = 0; k < NUM_OT; k += 2)
            std::memcpy(ot + k, &zero, sizeof zero);
    }
    // True when every amplitude is +0.0, i.e. all bits are 0 (a fast test for structures that
    // were never filled). ORs two words at a time.
    bool isAllPlusZero() const
    {
        typedef std::uint64_t Pair __attribute__((vector_size(16)));
        Pair p[NUM_OT / 2];
        std::memcpy(p, ot, sizeof(ot));
        const Pair bits = ((p[0] | p[1]) | (p[2] | p[3])) | ((p[4] | p[5]) | (p[6] | p[7]));
        return (bits[0] | bits[1]) == 0;
    }
    void setAllOt(double v);
    void setNat();
    void mult(double f);
    void smooth(int halfWidth, int windowType, double windowParam, bool skipCentre);
    void smoothMin(int halfWidth, int windowType, double windowParam, bool skipCentre);
    void serialize(CArchive& ar);

    double ot[NUM_OT];

private:
    bool smoothedValues(int halfWidth, int windowType, double windowParam, bool skipCentre,
                        double out[NUM_OT]) const;
};

COTStruct operator*(double f, const COTStruct& s);
COTStruct operator/(const COTStruct& s, double d);
COTStruct& operator/=(COTStruct& s, double d);
COTStruct operator+(const COTStruct& a, const COTStruct& b);
COTStruct& operator+=(COTStruct& a, const COTStruct& b);
COTStruct operator-(const COTStruct& a, const COTStruct& b);
COTStruct& operator-=(COTStruct& a, const COTStruct& b);
double operator*(const COTStruct& a, const COTStruct& b);

double getSum(const COTStruct& s);
double getMean(const COTStruct& s);
double getMax(const COTStruct& s);
double getMin(const COTStruct& s);
double abs(const COTStruct& s);
COTStruct norm(const COTStruct& s);
COTStruct normSum(const COTStruct& s);
double getTonePlausibility(const COTStruct& s, int kind);
double getHomogeneity(const COTStruct& s);
double getNeighborhood(const COTStruct& s);

// The same structure as 16 one-byte amplitude codes, for bulk storage.
class COTStructS {
public:
    COTStructS();
    void fillFromOT(const COTStruct& s);
    COTStruct getOT() const;

    unsigned char codes[COTStruct::NUM_OT];
};
