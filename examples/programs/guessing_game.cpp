// SPEL.PRG: the sample issue's little game, a guess of a number from 1 to 100 in seven tries.
//
// It runs in the terminal's ordinary line mode: it reads whole lines from standard input and
// ends on its own, after the number is found, after the seventh try or at the end of input.
#include <charconv>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr int lowest = 1;
constexpr int highest = 100;
constexpr int tries = 7;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A whole number from lowest to highest, or 0 when the line holds anything else.
int GuessOf(std::string_view line) {
    line = Trimmed(line);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size()) return 0;
    return value >= lowest && value <= highest ? value : 0;
}

}  // namespace

int main() {
    std::random_device seed;
    std::mt19937 generator(seed());
    const int secret = std::uniform_int_distribution<int>(lowest, highest)(generator);

    // Ordinary colours, a clean screen, the cursor at the top.
    std::cout << "\x1b[0m\x1b[H\x1b[2J";
    std::cout << "GISSA TALET\n"
                 "═══════════\n\n"
                 "Jag tänker på ett tal mellan 1 och 100. Du har sju försök på dig.\n"
                 "Skriv din gissning och tryck Enter.\n\n";

    std::string line;
    int used = 0;
    bool found = false;
    while (used < tries && !found) {
        std::cout << "Försök " << used + 1 << " av " << tries << ": " << std::flush;
        if (!std::getline(std::cin, line)) {
            std::cout << "\n\nHej då! Talet var " << secret << ".\n";
            return 0;
        }
        const int guess = GuessOf(line);
        if (guess == 0) {
            std::cout << "Skriv ett heltal mellan 1 och 100.\n";
            continue;
        }
        ++used;
        if (guess < secret) {
            std::cout << guess << " är för lågt.\n";
        } else if (guess > secret) {
            std::cout << guess << " är för högt.\n";
        } else {
            found = true;
        }
    }
    if (found) {
        std::cout << "\nRätt! Talet var " << secret << ", och du klarade det på " << used
                  << (used == 1 ? " försök. Tur eller tankeläsning?\n" : " försök.\n");
    } else {
        std::cout << "\nTyvärr, försöken är slut. Talet var " << secret << ".\n";
    }
    std::cout << "\nTryck Enter för att gå tillbaka till tidningen." << std::flush;
    std::getline(std::cin, line);
    return 0;
}
