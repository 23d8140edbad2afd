/*
 * Times the string class on appending, formatting and conversion between narrow and wide text. The
 * append benchmarks start from an empty string in each iteration and so include its growth, while
 * the formatting ones write into one string again and again.
 */
#include <benchmark/benchmark.h>

#include "foundation/String.h"
#include "foundation/TextConversion.h"

using Tovra::BasicType::String;

static void StringAppendChar(benchmark::State& state) {
    for (auto _ : state) {
        String s;
        for (int i = 0; i < state.range(0); ++i)
            s.AppendChar('a');
        benchmark::DoNotOptimize(s.GetText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringAppendChar)->Arg(64)->Arg(4096);

static void StringAppendText(benchmark::State& state) {
    for (auto _ : state) {
        String s;
        // Five characters per append, so 4096 of them build a text of 20,480.
        for (int i = 0; i < state.range(0); ++i)
            s.AppendText("word ");
        benchmark::DoNotOptimize(s.GetText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringAppendText)->Arg(64)->Arg(4096);

static void StringFormatShort(benchmark::State& state) {
    String s;
    for (auto _ : state) {
        s.Format("Error Loading Texture %s (%d x %d)", "Assets/textures/wall.png", 1024, 512);
        benchmark::DoNotOptimize(s.GetText());
    }
}
BENCHMARK(StringFormatShort);

static void StringFormatOverflow(benchmark::State& state) {
    String big;
    // The width comes from the argument, giving 19,999 zeros and a 7. It is built once outside the
    // loop, so only the copy through "%s" is timed.
    big.Format("%0*d", 20000, 7);
    String s;
    for (auto _ : state) {
        s.Format("%s", big.GetText());
        benchmark::DoNotOptimize(s.GetText());
    }
}
BENCHMARK(StringFormatOverflow);

static void WideRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        // The three Korean letters take nine bytes in UTF-8 but three wide units, so the
        // conversion does more than widen ASCII.
        const char16_t* wide = Tovra::BasicType::ToWideText("Assets/한국어/texture.png");
        benchmark::DoNotOptimize(Tovra::BasicType::ToNarrowText(wide, Tovra::BasicType::CodePageUtf8));
    }
}
BENCHMARK(WideRoundTrip);
