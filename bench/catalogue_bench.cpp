// Benchmarks of the catalogue readers on large catalogues.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_readers.h"
#include "support/fakes.h"

namespace {

// A catalogue of `entries` entries, each naming a file of its own, which all exist.
void MakeCatalogue(testing_support::TestReader& t, int entries) {
    // The layout is a title, twenty names and the end mark, followed by four lines for each entry.
    std::vector<std::string> lines = {"Prestandanumret"};
    for (int a = 1; a <= 20; ++a) lines.push_back("F\x94rfattare " + std::to_string(a));
    lines.push_back("[END]");
    for (int n = 1; n <= entries; ++n) {
        const std::string file = "ARTIKEL" + std::to_string(n) + ".TXT";
        // The third line runs from 0 to 20 and the fourth from 0 to 3; entry 250 gets 19 and 2.
        lines.insert(lines.end(), {"Artikel nummer " + std::to_string(n), file, std::to_string(n % 21), std::to_string(n % 4)});
        t.files.files[file] = "";
    }
    t.files.files["LUMORA.CFG"] = testing_support::CrLfLines(lines);
    t.files.files["LOADING.NOW"] = "";
}

void BM_LoadCatalogue250(benchmark::State& state) {
    testing_support::TestReader t;
    MakeCatalogue(t, 250);
    // The catalogue is made once outside the loop, so only loading is timed, again and again on
    // the same reader.
    for (auto _ : state) {
        catalogue::LoadCatalogue(t.reader);
        benchmark::DoNotOptimize(t.reader.state.articleCount);
    }
}
BENCHMARK(BM_LoadCatalogue250);

void BM_CheckFiles300(benchmark::State& state) {
    testing_support::TestReader t;
    MakeCatalogue(t, 300);
    for (auto _ : state) catalogue::CheckFiles(t.reader);
}
BENCHMARK(BM_CheckFiles300);

void BM_FindArticleFileLast(benchmark::State& state) {
    testing_support::TestReader t;
    MakeCatalogue(t, 250);
    // The entries must be loaded before one is chosen; neither step is timed. Article 250 is the
    // last entry of the catalogue.
    catalogue::LoadCatalogue(t.reader);
    t.reader.state.currentArticle = 250;
    for (auto _ : state) catalogue::FindArticleFile(t.reader);
}
BENCHMARK(BM_FindArticleFileLast);

}  // namespace

BENCHMARK_MAIN();
