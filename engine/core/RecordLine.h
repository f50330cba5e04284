#pragma once
// One move record as ncrun prints it: line number, motion, X, Y, Z, I, J, K,
// R, sweep, radius, plane, feed, spindle, M code, tool, text, separated by
// one blank; reals with four decimals, unset values (9e9, -1000, no text)
// as "-".

#include <cstdint>
#include <cstdio>
#include <string>

namespace orv {

class TCNC_data;

std::string RecordLine(const TCNC_data &Data);
// The same record added to the end of Line.
void AppendRecordLine(std::string &Line, const TCNC_data &Data);

// Prints records one after another: a real equal to the one the record
// before had in the same field reuses that text instead of being formatted
// again (consecutive moves share most of their values). The lines are those
// of AppendRecordLine.
class TRecordPrinter {
public:
    void Append(std::string &Line, const TCNC_data &Data);
    // The same line and its newline.
    void AppendLine(std::string &Line, const TCNC_data &Data);

    static constexpr int RealCount = 10;
    static constexpr int TextRoom = 32;
    struct TRealText {
        unsigned char Bits[16]; // of the value written
        uint8_t Length = 0;     // 0: nothing kept
        char Text[TextRoom];
    };
    // The same for the integer fields (motion, plane, spindle, M code, tool).
    static constexpr int CodeCount = 5;
    static constexpr int CodeRoom = 12;
    struct TCodeText {
        int32_t Value = 0;  // the value written
        uint8_t Length = 0; // 0: nothing kept
        char Text[CodeRoom];
    };

private:
    void Write(std::string &Line, const TCNC_data &Data, bool NewLine);

    TRealText FTexts[RealCount];
    TCodeText FCodes[CodeCount];
};

// The record lines of a run on their way to a stream (standard output):
// gathered and written in large pieces, or each at once when Watched (a
// terminal shows them as they come). A record whose text holds a NUL
// character ends its line there, newline included, as a C string would.
// Whatever else goes to the same stream must be written after Flush, so
// that the lines keep their order.
class TRecordStream {
public:
    TRecordStream(std::FILE *Out, bool Watched);
    ~TRecordStream();
    TRecordStream(const TRecordStream &) = delete;
    TRecordStream &operator=(const TRecordStream &) = delete;

    void Add(const TCNC_data &Data);
    // Hands the lines gathered so far to the stream (its own buffer may
    // still hold them: fflush the stream to see them written).
    void Flush();
    // A write of the lines was refused (besides the stream's own error).
    bool WriteFailed() const { return FWriteFailed; }

private:
    void WriteAll(int File);

    static constexpr size_t FlushAt = 1 << 16;
    std::FILE *FOut;
    bool FWatched;
    bool FWriteFailed = false;
    std::string FPending;
    TRecordPrinter FPrinter;
};

} // namespace orv
