/*
 * Builds the plain-text enemy report from the table's records. DumpEnemies joins a header and one
 * EnemyDumpBlock per record into a single string, then hands it to WriteReportFile in one call and
 * returns its result. The section switches drop whole groups of lines inside a block, while the
 * number, the name and the lines from Luck onward are there in each block.
 */
#include "core/enemies/enemy_dump.h"

#include <cstdio>
#include <string_view>

#include "core/base/hex_text.h"
#include "core/text/name_tables.h"
#include "core/text/report_file.h"

namespace tobrel {
namespace {


}  // namespace

// Labels are padded to 11 characters so the values line up; "$" and "0x" then stand in front of
// their value. With all sections off a block still has 14 lines: two at the top, eleven from Luck
// on and the empty one.
std::string EnemyDumpBlock(const EnemyRecord& r, const EnemyDumpSections& sections) {
  std::string block;
  auto line = [&block](std::string_view label, const std::string& value) {
    block.append(label).append(value).push_back('\n');
  };
  auto number = [](std::uint32_t value) { return std::to_string(value); };

  line("Enemy #:   ", number(r.index));
  line("Name:      ", r.name);  // the game's own bytes, as stored
  if (sections.stats) {
    line("the Flag:  ", number(r.theFlag));
    line("HP:        ", number(r.hp));
    line("PP:        ", number(r.pp));
    line("Exp:       ", number(r.experience));
    line("Money:     $", number(r.money));
    line("Speed:     ", number(r.speed));
    line("Offense:   ", number(r.offense));
    line("Defense:   ", number(r.defense));
    line("Status:    ", number(r.status));
    line("Level:     ", number(r.level));
    line("Guts:      ", number(r.guts));
    line("IQ:        ", number(r.iq));
    line("Miss rate: ", number(r.missRate));
    line("Item:      ", number(r.item));
    // The stored number is printed, not a percentage: 3 here is the entry "8/128" of
    // kItemFrequencyTexts.
    line("Drop %:    ", number(r.itemFrequency));
    line("Type:      ", number(r.type));
    line("Music:     ", MusicNameOrUnknown(r.music));
    line("Die Sound: ", number(r.deathSound));
    line("Is a Boss: ", number(r.bossFlag));
  }
  if (sections.actions) {
    for (int s = 0; s < 4; ++s) {
      // Slots count from 0 in the record but from 1 in the report, so `actions[0]` appears as
      // "Action 1".
      line("Action " + std::to_string(s + 1) + ":  ", ActionNameOrUnknown(r.actions[static_cast<std::size_t>(s)]));
    }
    line("Order:     ", number(r.actionOrder));
    line("F. Action: ", ActionNameOrUnknown(r.finalAction));
    for (int s = 0; s < 4; ++s) {
      line("Arg. " + std::to_string(s + 1) + ":    ", number(r.arguments[static_cast<std::size_t>(s)]));
    }
    line("Max Call:  ", number(r.maxCall));
    // Addresses carry "0x" here, whereas the form's address fields mark hexadecimal with "$".
    line("S Address: 0x", HexText(r.startText, 1, HexCase::Lower));
    line("D Address: 0x", HexText(r.deathText, 1, HexCase::Lower));
  }
  if (sections.graphics) {
    line("Out Pic #: ", number(r.outsidePicture));
    line("Movement:  ", number(r.movement));
    line("In Pic #:  ", number(r.battleSprite));
    line("Palette #: ", number(r.palette));
  }
  // Fields the report learnt later come last, so the lines above stay where they were.
  line("Luck:      ", number(r.luck));
  line("F. Arg.:   ", number(r.finalArgument));
  line("Gender:    ", number(r.gender));
  line("Run Flag:  ", number(r.runFlag));
  // Also a stored choice number: 0 means "100%" and 3 means "5%" in kElementVulnerabilityTexts.
  line("Fire %:    ", number(r.fireVulnerability));
  line("Freeze %:  ", number(r.freezeVulnerability));
  line("Flash %:   ", number(r.flashVulnerability));
  line("Paralysis: ", number(r.paralysisVulnerability));
  line("Hypnosis:  ", number(r.hypnosisVulnerability));
  line("Row:       ", number(r.row));
  line("Mirror %:  ", number(r.mirrorSuccess));
  block.push_back('\n');
  return block;
}

bool DumpEnemies(const EnemyTable& table, const OutputTarget& target, const EnemyDumpSections& sections,
                 const OutputGuard& guard, Feedback& feedback) {
  std::string text = ReportHeader("enemy");
  // Blocks follow the table's present sorting, so the "Enemy #" line, not the place in the report,
  // identifies an enemy.
  for (const EnemyRecord& record : table) text += EnemyDumpBlock(record, sections);
  return WriteReportFile(target, text, guard, feedback);
}

}  // namespace tobrel
