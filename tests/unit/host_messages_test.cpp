// The one table of messages against the helps, both ways: every row is in
// some help, with its identifier, and every entry of a help's tables of
// errors and warnings is a row of the table. A conversion of a row's text
// (%d, %s) stands for whatever the help writes in its place.
#include "message_table.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <cctype>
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

// A help's comment text with its white space made single spaces.
std::string joined(const Help &help)
{
    std::string text;
    for (const std::string &line : help.lines)
        for (char c : line + " ")
            if (!std::isspace(static_cast<unsigned char>(c)) || (!text.empty() && text.back() != ' '))
                text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    return text;
}

// A row's text cut at its conversions, each piece literal.
std::vector<std::string> pieces(const char *text)
{
    static const std::regex conversion(R"(%(\.\d+)?(lld|d|s|g))");
    std::vector<std::string> out;
    const std::string t = text;
    for (std::sregex_token_iterator part(t.begin(), t.end(), conversion, -1), end; part != end; ++part)
        out.push_back(*part);
    return out;
}

// Whether text holds the row's text at `at`, a conversion standing for up
// to a line's worth of anything: found piece by piece, without a regex over
// the whole help (std::regex recurses per character, past the stack of a
// Windows thread on a help this long).
bool holdsAt(const std::string &text, size_t at, const std::vector<std::string> &parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            if (text.compare(at, parts[0].size(), parts[0]) != 0)
                return false;
            at += parts[0].size();
            continue;
        }
        const size_t found = text.find(parts[i], at);
        if (found == std::string::npos || found - at > 80)
            return false;
        at = found + parts[i].size();
    }
    return true;
}

bool holds(const std::string &text, const MessageRow &row)
{
    const std::vector<std::string> parts = pieces(row.text);
    const std::string lead = row.id ? std::string(row.id) : parts.front();
    for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        size_t start = at;
        if (row.id) {
            start = at + lead.size();
            while (start < text.size() && (text[start] == ' ' || text[start] == '(' || text[start] == '"'))
                ++start;
        }
        if (holdsAt(text, start, parts))
            return true;
    }
    return false;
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
    std::vector<std::string> texts;
    for (const Help &help : helps)
        texts.push_back(joined(help));
    for (const MessageRow &row : messageTable) {
        bool found = false;
        for (const std::string &text : texts)
            found = found || holds(text, row);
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
