#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tobrel::cli {

// Every line of tobrel-cli's help fits a terminal of this width.
inline constexpr std::size_t kHelpWidth = 80;
// Where the second column of the help's two-column lists starts.
inline constexpr std::size_t kHelpColumn = 30;

// One line of a two-column list in a help: a name ("-h,--help", "info") and what it
// does.
struct HelpRow {
  std::string name;
  std::string description;
};

// The forms of a command's operands as its table entry lists them ("enemy|item ROM
// INDEX, or psi|teleports|misc ROM"): one per form, in order.
std::vector<std::string> OperandForms(std::string_view operands);

// `words` filled into lines of at most `width` columns (a longer word gets a line of its
// own): the first line starts with `first` (and a blank, unless it ends with one), the
// others with `indent`. Ends with a line end.
std::string FillWords(const std::vector<std::string>& words, std::string_view first,
                      std::string_view indent, std::size_t width = kHelpWidth);

// A name and its description in two columns, the description wrapped under its own
// column, which starts at `column`.
std::string TwoColumns(std::string_view name, std::string_view description,
                       std::size_t column = kHelpColumn);

// The usage lines of the program `name` itself.
std::string ProgramUsage(std::string_view name);

// The help of the program `name` itself, laid out as the parser lays it out with a
// HelpFormatter: its description, usage, "Options:" and "Subcommands:" in two columns,
// then its notes. It needs no parser built first.
std::string ProgramHelp(std::string_view name, std::string_view description,
                        const std::vector<HelpRow>& options, const std::vector<HelpRow>& commands,
                        std::string_view notes);

// The help texts of tobrel-cli and each of its commands. A command's usage names its
// options and operands, one line for each form of its operands:
//   Usage: tobrel-cli apply-ips [--output FILE] ROM PATCH
// and every description wraps under its column, so no line is wider than kHelpWidth.
// The operands need no section of their own: the usage names them.
class HelpFormatter : public CLI::Formatter {
 public:
  // `operands`: the command's operand text as its table entry has it; empty for the
  // program itself. `sharedOptions` (such as "--no-backup", which every command that
  // changes the ROM has) follow the operands; the command's own options lead.
  explicit HelpFormatter(std::string operands = {}, std::vector<std::string> sharedOptions = {});

  std::string make_description(const CLI::App* app) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_positionals(const CLI::App*) const override { return {}; }
  std::string make_option(const CLI::Option* option, bool positional) const override;
  std::string make_subcommand(const CLI::App* command) const override;

 private:
  std::string m_operands;
  std::vector<std::string> m_sharedOptions;
};

}  // namespace tobrel::cli
