// One step (seeding and pass) of each effect of the table, the plain loops
// and each path of the fast kernels, against a memcpy of the fire buffer; a
// draw of the random source against the C library's random(). Tables after
// the runs give each step as a multiple of the memcpy, and what finding the
// rows to present adds to a step of a burning fire.
#include "fire_paths.h"
#include "fire_reference.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fire buffer in one block, as the library lays out a memory bitmap.
struct Buffer {
    int Vw, Vh;
    std::vector<unsigned char> cells;
    std::vector<unsigned char *> rows;
    unsigned char line[FIRE_MAX_WIDTH];
    Buffer(int w, int h) : Vw(w), Vh(h), cells((w + 2) * (h + 2)) {
        std::mt19937 noise(1);
        for (auto &c : cells)
            c = (unsigned char)noise();
        for (int y = 0; y < h + 2; y++)
            rows.push_back(&cells[y * (w + 2)]);
    }
    FireRows f() { return FireRows{rows.data(), Vw, Vh, line, 0}; }
};

// clang-format off
const struct Size { int w, h; } sizes[] = {{640, 480}, {320, 200}};

// The columns of the table after "plain": the paths of the fast kernels.
const struct Path { FirePath path; const char *name; } paths[] = {
    {FIRE_PORTABLE, "portable"}, {FIRE_SSE2, "sse2"}, {FIRE_AVX2, "avx2"},
};
// clang-format on

// The routine's name, FX1 to FX8, that labels an effect's figures.
std::string fx(const FireEffect &e) {
    return "FX" + std::to_string(e.key);
}

std::string size_name(const Size &s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

void copy_buffer(benchmark::State &state, Size s) {
    Buffer a(s.w, s.h), b(s.w, s.h);
    for (auto _ : state) {
        memcpy(b.cells.data(), a.cells.data(), a.cells.size());
        benchmark::ClobberMemory();
    }
}

void fast_step(benchmark::State &state, const FireEffect *e, Size s, FirePath path) {
    if (!fire_use_path(path)) {
        state.SkipWithError("no such path on this machine");
        return;
    }
    Buffer b(s.w, s.h);
    Random rnd;
    for (auto _ : state) {
        fire_step(*e, b.f(), rnd);
        benchmark::ClobberMemory();
    }
}

void plain_step(benchmark::State &state, const FireEffect *e, Size s) {
    Buffer b(s.w, s.h);
    ref::Ring rnd;
    for (auto _ : state) {
        ref::step(*e, b.f(), rnd);
        benchmark::ClobberMemory();
    }
}

// A burning fire, from a cleared buffer through many steps, as the frame
// loop has it: the cooled rows at the top are 0.
struct Burning : Buffer {
    Random rnd;
    Burning(const FireEffect *e, Size s) : Buffer(s.w, s.h) {
        std::fill(cells.begin(), cells.end(), 0);
        for (int k = 0; k < 1000; k++)
            fire_step(*e, f(), rnd);
    }
};

// The step and the search for the rows a present must draw: the whole
// frame compared with a copy of the last one and the changed band copied
// (the old way), or the first hot row followed from frame to frame.
void step_and_compare(benchmark::State &state, const FireEffect *e, Size s) {
    fire_use_path(FIRE_AVX2) || fire_use_path(FIRE_SSE2);
    Burning b(e, s);
    const size_t w = s.w - 1, h = s.h - 1;
    std::vector<unsigned char> shown(w * h);
    for (auto _ : state) {
        fire_step(*e, b.f(), b.rnd);
        size_t top = 0, bottom = h - 1;
        while (top < h && !memcmp(b.rows[top], &shown[top * w], w))
            top++;
        while (bottom > top && !memcmp(b.rows[bottom], &shown[bottom * w], w))
            bottom--;
        for (size_t y = top; y <= bottom && top < h; y++)
            memcpy(&shown[y * w], b.rows[y], w);
        benchmark::DoNotOptimize(top);
        benchmark::ClobberMemory();
    }
}

// With the hot row followed; told_cold: as the frame loop runs it, each step
// told the rows above that row, which it skips with their draws.
void step_and_hot_row(benchmark::State &state, const FireEffect *e, Size s, bool told_cold) {
    fire_use_path(FIRE_AVX2) || fire_use_path(FIRE_SSE2);
    Burning b(e, s);
    int hot = 0;
    for (auto _ : state) {
        FireRows f = b.f();
        f.cold = told_cold ? hot : 0;
        fire_step(*e, f, b.rnd);
        hot = fire_hot_after_step(b.f(), hot);
        benchmark::DoNotOptimize(hot);
        benchmark::ClobberMemory();
    }
}

void step_alone(benchmark::State &state, const FireEffect *e, Size s) {
    fire_use_path(FIRE_AVX2) || fire_use_path(FIRE_SSE2);
    Burning b(e, s);
    for (auto _ : state) {
        fire_step(*e, b.f(), b.rnd);
        benchmark::ClobberMemory();
    }
}

enum { DRAWS = 1000 }; // draws per iteration of the draw benchmarks

Random bench_random;
ref::Ring bench_ring;

template <class R> void draws(benchmark::State &state, R *rnd) {
    for (auto _ : state) {
        long sum = 0;
        for (int k = 0; k < DRAWS; k++)
            sum += rnd->Next();
        benchmark::DoNotOptimize(sum);
    }
}

void library_draws(benchmark::State &state) {
    for (auto _ : state) {
        long sum = 0;
        for (int k = 0; k < DRAWS; k++)
            sum += random();
        benchmark::DoNotOptimize(sum);
    }
}

// A jump past the draws of 300 rows of 640 cells, the cold top of a
// scattered fire at 640x480, counted per draw passed.
enum { SKIPPED = 300 * 640 };
void skipped_draws(benchmark::State &state) {
    for (auto _ : state) {
        bench_random.Skip(SKIPPED);
        benchmark::DoNotOptimize(bench_random.Next());
    }
}

void word_draws(benchmark::State &state) {
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int k = 0; k < DRAWS; k += 500) {
            const uint32_t *w = bench_random.Words(500);
            for (int i = 0; i < 500; i++)
                sum += w[i] >> 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}

double least(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}

// Keeps the best time per iteration, in ns, of every benchmark by name: the
// least of its repetitions, the one least disturbed by other work.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                ns[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
    }
    double get(const std::string &name) const {
        auto i = ns.find(name);
        return i == ns.end() ? 0 : i->second;
    }
};

// The CPU's model name as the kernel reports it.
std::string cpu_model() {
    FILE *f = fopen("/proc/cpuinfo", "r");
    char line[256];
    std::string model = "unknown";
    while (f && fgets(line, sizeof line, f))
        if (!strncmp(line, "model name", 10) && strchr(line, ':')) {
            model = strchr(line, ':') + 2;
            model.erase(model.find_last_not_of("\n") + 1);
            break;
        }
    if (f) fclose(f);
    return model;
}

void print_table(const Collector &c) {
    printf("\n%ld cores of %s\n", sysconf(_SC_NPROCESSORS_ONLN), cpu_model().c_str());
    printf("One step (seeding and pass) of each effect in microseconds, best of five, and as a "
           "multiple of a memcpy\nof the whole fire buffer ((Vw + 2) x (Vh + 2) bytes); ns/cell: "
           "the last path shown, the one this machine\nruns, per cell of the Vw x Vh area.\n\n");
    printf("%-4s %-8s %9s", "fx", "size", "memcpy");
    printf(" %16s", "plain");
    for (const Path &p : paths)
        printf(" %16s", p.name);
    printf(" %8s\n", "ns/cell");
    for (const Size &s : sizes) {
        double copy = c.get("memcpy/" + size_name(s));
        for (const FireEffect &e : fire_effects) {
            printf("%-4s %-8s %9.2f", fx(e).c_str(), size_name(s).c_str(), copy / 1000);
            std::string tail = std::string("/") + size_name(s);
            double plain = c.get(fx(e) + " plain" + tail), best = 0;
            printf(" %8.1f (%5.1fx)", plain / 1000, copy ? plain / copy : 0);
            for (const Path &p : paths) {
                double t = c.get(fx(e) + " " + p.name + tail);
                if (!t) {
                    printf(" %16s", "-");
                    continue;
                }
                best = t;
                printf(" %8.2f (%5.2fx)", t / 1000, copy ? t / copy : 0);
            }
            printf(" %8.3f\n", best / (s.w * s.h));
        }
    }
    printf("\nA step of a burning fire (the fastest path) in microseconds, alone and with the "
           "search for the rows\nto present: the frame compared with the last one and the "
           "changed band copied, or the first hot\nrow followed; and with that row followed, "
           "the step told the cold rows above it, which it skips:\n\n");
    printf("%-4s %-8s %9s %16s %16s %16s %9s\n", "fx", "size", "step", "+ compare, copy",
           "+ hot row", "from the hot row", "hot rows");
    for (const Size &s : sizes)
        for (const FireEffect &e : fire_effects) {
            std::string tail = " " + fx(e) + "/" + size_name(s);
            double alone = c.get("burning step" + tail), cmp = c.get("burning compare" + tail),
                   hot = c.get("burning hot row" + tail), from = c.get("burning from" + tail);
            Burning b(&e, s);
            printf("%-4s %-8s %9.2f %16.2f %16.2f %16.2f %9d\n", fx(e).c_str(),
                   size_name(s).c_str(), alone / 1000, cmp / 1000, hot / 1000, from / 1000,
                   s.h - fire_first_hot_row(b.f(), 0));
        }
    printf("\nOne draw of the random source, in ns:\n");
    const struct {
        const char *label, *name;
    } rows[] = {
        {"Random::Next", "draw Random::Next"},
        {"Random::Words, per word", "draw Random::Words"},
        {"the plain ring of 32 words", "draw plain ring"},
        {"the C library's random()", "draw random()"},
    };
    for (auto &r : rows)
        printf("  %-28s %6.2f\n", r.label, c.get(r.name) / DRAWS);
    printf("  %-28s %6.4f (%.2f us for %d draws)\n", "Random::Skip, per draw passed",
           c.get("skip Random::Skip") / SKIPPED, c.get("skip Random::Skip") / 1000, (int)SKIPPED);
}

// Every benchmark runs five times for at least 50 ms each.
void repeat(benchmark::internal::Benchmark *b) {
    b->MinTime(0.05)->Repetitions(5)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv) {
    for (const Size &s : sizes) {
        repeat(benchmark::RegisterBenchmark(("memcpy/" + size_name(s)).c_str(), copy_buffer, s));
        for (const FireEffect &e : fire_effects) {
            std::string tail = std::string("/") + size_name(s);
            repeat(
                benchmark::RegisterBenchmark((fx(e) + " plain" + tail).c_str(), plain_step, &e, s));
            for (const Path &p : paths)
                repeat(benchmark::RegisterBenchmark((fx(e) + " " + p.name + tail).c_str(),
                                                    fast_step, &e, s, p.path));
        }
    }
    for (const Size &s : sizes)
        for (const FireEffect &e : fire_effects) {
            std::string tail = " " + fx(e) + "/" + size_name(s);
            repeat(
                benchmark::RegisterBenchmark(("burning step" + tail).c_str(), step_alone, &e, s));
            repeat(benchmark::RegisterBenchmark(("burning compare" + tail).c_str(),
                                                step_and_compare, &e, s));
            repeat(benchmark::RegisterBenchmark(("burning hot row" + tail).c_str(),
                                                step_and_hot_row, &e, s, false));
            repeat(benchmark::RegisterBenchmark(("burning from" + tail).c_str(), step_and_hot_row,
                                                &e, s, true));
        }
    repeat(benchmark::RegisterBenchmark("draw Random::Next", draws<Random>, &bench_random));
    repeat(benchmark::RegisterBenchmark("draw Random::Words", word_draws));
    repeat(benchmark::RegisterBenchmark("draw plain ring", draws<ref::Ring>, &bench_ring));
    repeat(benchmark::RegisterBenchmark("draw random()", library_draws));
    repeat(benchmark::RegisterBenchmark("skip Random::Skip", skipped_draws));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    print_table(c);
    benchmark::Shutdown();
    return 0;
}
