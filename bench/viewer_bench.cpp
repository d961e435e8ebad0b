// Benchmarks of the article viewer at its worst: long lines, long scans, a full-length file, and
// a full-length ANSI art article beside a plain one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "issue/art_file.h"
#include "issue/article_file.h"
#include "support/fakes.h"
#include "viewer/colour_markup.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"

namespace {

// A MarkedText article of 500 lines of 80 characters whose only colour code is on line 1, so
// every scan from near the end walks back through the whole store.
void LoadWorstArticle(testing_support::TestReader& t) {
    auto& s = t.reader.state;
    issue::ClearTextLines(t.reader);
    for (int k = 1; k <= core::maxTextLines; ++k) {
        std::string line(80, static_cast<char>('a' + k % 26));
        if (k == 1) line.replace(0, 4, "^030");
        s.textLines[static_cast<std::size_t>(k)] = line;
    }
    s.lineCount = core::maxTextLines;
    s.articleCount = 1;
    s.articleKind[1] = core::MarkedText;
    s.currentArticle = 1;
    s.loadedArticle = 1;
    s.textColour = 15;
}

void BM_RenderLine(benchmark::State& state) {
    testing_support::TestReader t;
    LoadWorstArticle(t);
    for (auto _ : state) {
        t.screen().MoveCursor(1, 1);
        viewer::RenderLine(t.reader, 250, true);
        benchmark::DoNotOptimize(t.screen().Bytes().data());
    }
}
BENCHMARK(BM_RenderLine);

void BM_FindColourInForceFromTheEnd(benchmark::State& state) {
    testing_support::TestReader t;
    LoadWorstArticle(t);
    for (auto _ : state) {
        viewer::FindColourInForce(t.reader, core::maxTextLines);
        benchmark::DoNotOptimize(t.reader.state.textColour);
    }
}
BENCHMARK(BM_FindColourInForceFromTheEnd);

void BM_ShowLastPage(benchmark::State& state) {
    testing_support::TestReader t;
    LoadWorstArticle(t);
    for (auto _ : state) {
        viewer::SeekLastPage(t.reader);
        viewer::ShowPage(t.reader);
        benchmark::DoNotOptimize(t.screen().Bytes().data());
    }
}
BENCHMARK(BM_ShowLastPage);

// Up and Down at the end of the article: each step one scan and one row.
void BM_ScrollAtTheEnd(benchmark::State& state) {
    testing_support::TestReader t;
    LoadWorstArticle(t);
    viewer::SeekLastPage(t.reader);
    viewer::ShowPage(t.reader);
    for (auto _ : state) {
        viewer::ScrollUpOneLine(t.reader);
        viewer::ScrollDownOneLine(t.reader);
        benchmark::DoNotOptimize(t.screen().Bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ScrollAtTheEnd);

void BM_LoadTextFile500x80(benchmark::State& state) {
    testing_support::TestReader t;
    std::vector<std::string> lines;
    for (int k = 1; k <= core::maxTextLines; ++k) lines.emplace_back(80, static_cast<char>('a' + k % 26));
    t.files.files["LANG.TXT"] = testing_support::CrLfLines(lines);
    t.reader.state.articleFileName = "LANG.TXT";
    for (auto _ : state) {
        issue::LoadTextFile(t.reader);
        benchmark::DoNotOptimize(t.reader.state.lineCount);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.files.files["LANG.TXT"].size()));
}
BENCHMARK(BM_LoadTextFile500x80);

// Opening an article of 500 lines as Enter does (the lookup, the reading, the first page):
// plain text of 80 characters a line, beside ANSI art of 500 rows of 80 columns as art tools
// write it (colours, blocks, cursor moves, no line end after a full row).
std::string ArtRows() {
    const std::string esc = "\x1B[";
    std::string art;
    for (int k = 0; k < core::maxTextLines; ++k) {
        art += esc + "0;" + std::to_string(30 + k % 8) + ";" + std::to_string(40 + (k / 8) % 8) + "m";
        art += std::string(20, '\xDB') + esc + "1m" + std::string(20, '\xB1') + esc + "5C";
        art += esc + "0;37mV\x84lkommen till numret " + std::string(11, '\xDF');
    }
    return art;
}

void OpenArticle(benchmark::State& state, const std::string& name, const std::string& bytes) {
    testing_support::TestReader t;
    t.files.files["LUMORA.CFG"] = testing_support::CrLfLines({"Numret", "Anna", "[END]", "Artikeln", name, "1", "0"});
    t.files.files[name] = bytes;
    auto& s = t.reader.state;
    s.articleCount = 1;
    s.articleKind[1] = core::MarkedText;
    s.currentArticle = 1;
    for (auto _ : state) {
        viewer::OpenTextArticle(t.reader);
        benchmark::DoNotOptimize(t.screen().Bytes().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_OpenPlainArticle500(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int k = 1; k <= core::maxTextLines; ++k) lines.emplace_back(80, static_cast<char>('a' + k % 26));
    OpenArticle(state, "LANG.TXT", testing_support::CrLfLines(lines));
}
BENCHMARK(BM_OpenPlainArticle500);

// The pass over a file that looks for its SAUCE record, part of every LoadTextFile.
void BM_SauceRecordPass500x80(benchmark::State& state) {
    testing_support::TestReader t;
    std::vector<std::string> lines;
    for (int k = 1; k <= core::maxTextLines; ++k) lines.emplace_back(80, static_cast<char>('a' + k % 26));
    t.files.files["LANG.TXT"] = testing_support::CrLfLines(lines);
    t.reader.state.articleFileName = "LANG.TXT";
    for (auto _ : state) benchmark::DoNotOptimize(issue::ReadFileSauce(t.reader));
}
BENCHMARK(BM_SauceRecordPass500x80);

void BM_OpenArtArticle500(benchmark::State& state) { OpenArticle(state, "LANG.ANS", ArtRows()); }
BENCHMARK(BM_OpenArtArticle500);

}  // namespace

BENCHMARK_MAIN();
