// The one table of messages against the helps, both ways: every row is in
// some help, with its identifier, and every entry of a help's tables of
// errors and warnings is a row of the table. A conversion of a row's text
// (%d, %s) stands for whatever the help writes in its place.
#include "message_table.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Help {
    std::string name;
    std::vector<std::string> lines;  // the comment lines, '%' and one space or none taken off
};

std::vector<Help> readHelps()
{
    std::vector<Help> helps;
    DIR *folder = opendir(TESSALY_HELP_DIR);
    EXPECT_NE(folder, nullptr) << TESSALY_HELP_DIR;
    for (dirent *entry; folder && (entry = readdir(folder));) {
        const std::string name = entry->d_name;
        if (name.size() < 3 || name.compare(name.size() - 2, 2, ".m") != 0)
            continue;
        Help help{name, {}};
        std::ifstream file(std::string(TESSALY_HELP_DIR) + "/" + name);
        for (std::string line; std::getline(file, line);)
            if (!line.empty() && line[0] == '%' && line.compare(0, 2, "%!") != 0)
                help.lines.push_back(line.substr(1));
        helps.push_back(help);
    }
    if (folder)
        closedir(folder);
    return helps;
}

std::string escaped(const std::string &text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// A row's text as a pattern: a conversion is any text, a space any white space.
std::string pattern(const char *text)
{
    static const std::regex conversion(R"(%(\.\d+)?(lld|d|s|g))");
    std::string out;
    const std::string t = text;
    std::sregex_token_iterator part(t.begin(), t.end(), conversion, -1), end;
    for (bool first = true; part != end; ++part, first = false)
        out += (first ? "" : "(.*)") + escaped(*part);
    if (!t.empty() && std::regex_search(t.substr(t.size() - 2), conversion))
        out += "(.*)";
    return std::regex_replace(out, std::regex(" "), R"(\s+)");
}

std::string joined(const Help &help)
{
    std::string text;
    for (const std::string &line : help.lines)
        text += line + " ";
    return text;
}

// The entries of a help's tables: "Korvel:Tessaly:Id  Text", the text going
// on in the lines indented below it, up to a blank line, a line of its own
// in parentheses or the next entry; a closing parenthetical note is the
// help's, not the message's.
std::vector<std::pair<std::string, std::string>> tableEntries(const Help &help)
{
    static const std::regex entry(R"(^\s+(Korvel:Tessaly:\w+)\s\s+(\S.*\S)\s*$)");
    static const std::regex closing(R"(\.\s+\(.*\)$)"), note(R"(^\s+\([^()]*\)$)");
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < help.lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(help.lines[i], m, entry))
            continue;
        const size_t indent = static_cast<size_t>(m.position(1));
        std::string text = m[2];
        for (size_t j = i + 1; j < help.lines.size(); ++j) {
            const std::string &next = help.lines[j];
            const size_t at = next.find_first_not_of(' ');
            if (at == std::string::npos || at <= indent || std::regex_match(next, note) || std::regex_match(next, entry))
                break;
            text += " " + next.substr(at);
        }
        entries.emplace_back(m[1], std::regex_replace(text, closing, "."));
    }
    return entries;
}

TEST(Messages, EveryRowIsInAHelpWithItsIdentifier)
{
    const std::vector<Help> helps = readHelps();
    ASSERT_GT(helps.size(), 10u);
    for (const MessageRow &row : messageTable) {
        const std::regex wanted((row.id ? escaped(row.id) + R"([\s("]+)" : std::string()) + pattern(row.text));
        bool found = false;
        for (const Help &help : helps)
            found = found || std::regex_search(joined(help), wanted);
        EXPECT_TRUE(found) << (row.id ? row.id : "(no identifier)") << "  " << row.text;
    }
}

TEST(Messages, EveryEntryOfAHelpsTablesIsARow)
{
    size_t entries = 0;
    for (const Help &help : readHelps())
        for (const auto &[id, text] : tableEntries(help)) {
            ++entries;
            bool found = false;
            for (const MessageRow &row : messageTable)
                found = found || (row.id && id == row.id && std::regex_match(text, std::regex(pattern(row.text))));
            EXPECT_TRUE(found) << help.name << ": " << id << "  " << text;
        }
    EXPECT_GT(entries, 100u);
}

// The seed rule in the same words wherever a seed is read.
TEST(Messages, TheSeedRuleIsOneText)
{
    EXPECT_EQ(messageText(Msg::seedWhole), std::string("Input seed must be ") + TESSALY_SEED_RULE + ".");
    EXPECT_EQ(messageText(Msg::sampleSeedWhole), std::string("seed must be ") + TESSALY_SEED_RULE + ".");
    EXPECT_EQ(messageText(Msg::optionValue, "Seed", TESSALY_SEED_RULE),
              std::string("Seed must be ") + TESSALY_SEED_RULE + ".");
}

}  // namespace
