#include "cli/help_format.h"

#include <algorithm>
#include <utility>

namespace tobrel::cli {
namespace {

// The words of a text, split at blanks and line ends (without a string stream: the help
// is printed at start, where every piece of code run for the first time costs).
std::vector<std::string> Words(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (std::size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(kBlanks, start);
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(kBlanks, end);
  }
  return words;
}

// How an option is written in a usage line: "[--output FILE]", "[--fix]".
std::string UsageOf(const CLI::Option& option) {
  std::string name = option.get_lnames().empty() ? "-" + option.get_snames().front()
                                                 : "--" + option.get_lnames().front();
  if (!option.get_option_text().empty()) name += " " + option.get_option_text();
  return "[" + name + "]";
}

}  // namespace

std::vector<std::string> OperandForms(std::string_view operands) {
  std::vector<std::string> forms;
  while (!operands.empty()) {
    std::size_t comma = operands.find(", ");
    forms.emplace_back(operands.substr(0, comma));
    if (comma == std::string_view::npos) break;
    operands.remove_prefix(comma + 2);
    if (operands.substr(0, 3) == "or ") operands.remove_prefix(3);
  }
  return forms;
}

std::string FillWords(const std::vector<std::string>& words, std::string_view first,
                      std::string_view indent, std::size_t width) {
  std::string text(first);
  std::size_t lineStart = 0;
  // A first line that ends in a blank (a column) takes its first word without another.
  bool lineEmpty = first.empty() || first.back() == ' ';
  for (const std::string& word : words) {
    if (!lineEmpty && text.size() - lineStart + 1 + word.size() > width) {
      text += '\n';
      lineStart = text.size();
      text += indent;
      lineEmpty = true;
    }
    if (!lineEmpty) text += ' ';
    text += word;
    lineEmpty = false;
  }
  return text + '\n';
}

std::string TwoColumns(std::string_view name, std::string_view description, std::size_t column) {
  const std::string indent(column, ' ');
  std::string nameLine = "  " + std::string(name);
  std::vector<std::string> words = Words(description);
  if (words.empty()) return nameLine + "\n";
  // A name that reaches the description's column has a line of its own.
  if (nameLine.size() + 1 > indent.size())
    return nameLine + "\n" + FillWords(words, indent, indent);
  nameLine.resize(indent.size(), ' ');
  return FillWords(words, nameLine, indent);
}

std::string ProgramUsage(std::string_view name) {
  const std::string program(name);
  return "Usage: " + program + " COMMAND [OPTIONS] OPERANDS...\n   or: " + program + " --version\n";
}

std::string ProgramHelp(std::string_view name, std::string_view description,
                        const std::vector<HelpRow>& options, const std::vector<HelpRow>& commands,
                        std::string_view notes) {
  std::string help = description.empty() ? std::string() : FillWords(Words(description), "", "");
  help += ProgramUsage(name);
  auto addList = [&help](std::string_view title, const std::vector<HelpRow>& rows) {
    if (rows.empty()) return;
    help += "\n" + std::string(title) + ":\n";
    for (const HelpRow& row : rows) help += TwoColumns(row.name, row.description);
  };
  addList("Options", options);
  addList("Subcommands", commands);
  help += '\n';
  if (!notes.empty()) help += std::string(notes) + '\n';
  return help;
}

HelpFormatter::HelpFormatter(std::string operands, std::vector<std::string> sharedOptions)
    : m_operands(std::move(operands)), m_sharedOptions(std::move(sharedOptions)) {
  column_width(kHelpColumn);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  const std::string& description = app->get_description();
  return description.empty() ? std::string() : FillWords(Words(description), "", "");
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  if (m_operands.empty()) return ProgramUsage(name);
  // The options every command that changes the ROM shares (--no-backup) are listed
  // under Options only; the usage line names what is the command's own.
  std::vector<std::string> ownOptions;
  for (const CLI::Option* option : app->get_options()) {
    if (!option->nonpositional() || option == app->get_help_ptr()) continue;
    bool shared = std::find(m_sharedOptions.begin(), m_sharedOptions.end(), option->get_name()) !=
                  m_sharedOptions.end();
    if (!shared) ownOptions.push_back(UsageOf(*option));
  }
  // A line too long goes on under the first word after the command.
  const std::string indent(7 + name.size() + 1, ' ');
  std::string usage;
  for (const std::string& form : OperandForms(m_operands)) {
    std::vector<std::string> words = ownOptions;
    for (std::string& word : Words(form)) words.push_back(std::move(word));
    usage += FillWords(words, (usage.empty() ? "Usage: " : "   or: ") + name, indent);
  }
  return usage;
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
  return TwoColumns(make_option_name(option, positional) + make_option_opts(option),
                    make_option_desc(option), get_column_width());
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  return TwoColumns(command->get_display_name(), command->get_description(), get_column_width());
}

}  // namespace tobrel::cli
