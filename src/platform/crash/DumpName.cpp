/*
 * Builds a dump's file name with plain integer arithmetic in the caller's buffer. DumpTimeFrom
 * turns epoch seconds into calendar fields; FormatDumpName then writes the fields and both ids
 * through PutNumber and Put, stopping at the first character that does not fit.
 */
#include "platform/crash/DumpName.h"

namespace Tovra {
namespace Crash {

namespace {
// Appends text to out at *pos; false once out is full (the terminator needs a byte).
bool Put(char* out, size_t size, size_t* pos, char c) {
    if (*pos + 1 >= size) {
        return false;
    }
    out[(*pos)++] = c;
    return true;
}

// A number with at least minDigits digits (zero-filled) in the given base.
bool PutNumber(char* out, size_t size, size_t* pos, uint64_t value, unsigned base, int minDigits) {
    char digits[24];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
        value /= base;
    } while (value != 0 && n < 24);
    while (n < minDigits && n < 24) {
        digits[n++] = '0';
    }
    while (n > 0) {
        if (!Put(out, size, pos, digits[--n])) {
            return false;
        }
    }
    return true;
}

// C++ division rounds toward zero; this one rounds down, so a time before 1970 falls on the
// previous day: -1 second gives day -1 and second 86399, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}  // namespace

DumpTime DumpTimeFrom(int64_t secondsSinceEpoch, int64_t offsetSeconds) {
    const int64_t local = secondsSinceEpoch + offsetSeconds;
    int64_t days = FloorDiv(local, 86400);
    const int64_t secondsOfDay = local - days * 86400;
    // Days to civil date (proleptic Gregorian), era-based.
    days += 719468;
    // The days now count from 1 March of year 0, which puts a leap day at the end of its year. An
    // era is 400 years, or 146097 days.
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 gives whole years. For 1970-01-01, day
    // 719468 is era 4 and day 135080 of it: (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them in a row from March take 153 days. Continuing
    // the example, dayOfYear 306 gives mp 10, so day 1 and month 1, and the year is 369 + 1600 + 1
    // = 1970.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    DumpTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(secondsOfDay / 3600);
    t.minute = static_cast<int>(secondsOfDay / 60 % 60);
    t.second = static_cast<int>(secondsOfDay % 60);
    return t;
}

size_t FormatDumpName(char* out, size_t size, const DumpTime& time, uint64_t processId, uint64_t threadId) {
    if (!out || size == 0) {
        return 0;
    }
    size_t pos = 0;
    // The ids are in hex with at least four digits and are not cut: 1234 gives 04d2, 70000 gives
    // 11170. A negative year is written as 0000.
    const bool ok = PutNumber(out, size, &pos, static_cast<uint64_t>(time.year < 0 ? 0 : time.year), 10, 4) &&
                    Put(out, size, &pos, '-') && PutNumber(out, size, &pos, time.month, 10, 2) &&
                    Put(out, size, &pos, '-') && PutNumber(out, size, &pos, time.day, 10, 2) &&
                    Put(out, size, &pos, '_') && PutNumber(out, size, &pos, time.hour, 10, 2) &&
                    Put(out, size, &pos, '-') && PutNumber(out, size, &pos, time.minute, 10, 2) &&
                    Put(out, size, &pos, '-') && PutNumber(out, size, &pos, time.second, 10, 2) &&
                    Put(out, size, &pos, '_') && PutNumber(out, size, &pos, processId, 16, 4) &&
                    Put(out, size, &pos, '_') && PutNumber(out, size, &pos, threadId, 16, 4) &&
                    Put(out, size, &pos, '.') && Put(out, size, &pos, 'd') && Put(out, size, &pos, 'm') &&
                    Put(out, size, &pos, 'p');
    if (!ok) {
        // A partly written name is dropped, so out is an empty string on failure.
        out[0] = '\0';
        return 0;
    }
    out[pos] = '\0';
    return pos;
}

}  // namespace Crash
}  // namespace Tovra
