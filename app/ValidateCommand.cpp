/*
 * Checks a content folder in two ways that share ValidateContent and its report: as a subcommand
 * that reads its own arguments, and as a yes-or-no gate for callers about to use the content. Both
 * print one line per problem, the subcommand to stdout with the count on stderr, the gate to the
 * stream its caller passes.
 */
#include "app/ValidateCommand.h"

#include "app/ContentLocation.h"
#include "game/content/ContentValidator.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexhorde validate-content [DIR] [--content DIR] [--help]\n"
    "Checks every file of the content folder (default: the installed one, else the source tree's)\n"
    "against its schema and the rules the game relies on. Prints one line per problem (file:\n"
    "field: what is wrong) and exits with 1, or prints \"content OK: N files\" and exits with 0.\n";

}  // namespace

int RunValidateContent(const std::vector<std::string>& args) {
    std::string dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::string value = arg;
        // The word after --content is taken as it stands, so "--content --help" names a folder
        // called --help; the index moves on so that the loop does not read it again.
        if (arg == "--content") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "hexhorde validate-content: --content needs a folder\n%s", kUsage);
                return 2;
            }
            value = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "hexhorde validate-content: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        // A bare word and --content fill the same slot, so "a --content b" ends here with status
        // 2.
        if (!dir.empty()) {
            std::fprintf(stderr, "hexhorde validate-content: one content folder only (%s and %s)\n", dir.c_str(),
                         value.c_str());
            return 2;
        }
        dir = value;
    }
    if (dir.empty()) dir = ContentDirFor({});
    const ContentReport report = ValidateContent(dir);
    for (const ContentProblem& p : report.problems) std::fprintf(stdout, "%s\n", p.line().c_str());
    if (!report.ok()) {
        // Stdout may be buffered while stderr is not: flushing first keeps the problem lines ahead
        // of their count when both go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "hexhorde validate-content: %zu problem(s) in %s\n", report.problems.size(), dir.c_str());
        return 1;
    }
    std::fprintf(stdout, "content OK: %d files\n", report.filesChecked);
    return 0;
}

bool ContentIsValid(const std::string& contentDir, std::FILE* out) {
    const std::string dir = ContentDirFor(contentDir);
    const ContentReport report = ValidateContent(dir);
    if (report.ok()) return true;
    std::fprintf(out, "hexhorde: the content in %s has problems; the game does not start:\n", dir.c_str());
    for (const ContentProblem& p : report.problems) std::fprintf(out, "%s\n", p.line().c_str());
    return false;
}
