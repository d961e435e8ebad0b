// lumora-export, the program behind `lumora export`: the arguments after "export".
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) { return app::ExportCommand({argv + 1, argv + argc}); }
