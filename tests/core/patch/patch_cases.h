/*
 * Builds tables of IPS and BPS patches, each with the ROM it is tried on and either the exact
 * result or part of the refusal text. The patches are mostly written out byte by byte, so that the
 * appliers are held to the format itself and not to what a writer happens to produce. Inside each
 * table small lambdas fill in the fields its cases have in common, and a test walks the returned
 * list and uses result to tell the two outcomes apart.
 */
#pragma once

// The patches the appliers are tried with, shared by the tests of each applier and the
// test that applying in memory gives what applying to a file writes.

#include <optional>
#include <string>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/patch_in_memory.h"
#include "support/patch_builders.h"

namespace tobrel::testing {

// Either result holds a value and reason stays empty, or result is empty and reason is filled.
// Fields are set by position in the lambdas below, so a new field belongs at the end or in every
// one of those lists.
struct PatchCase {
  std::string name;
  PatchKind kind = PatchKind::Unknown;
  PatchBytes patch;
  PatchBytes rom;
  std::optional<PatchBytes> result;  // nothing when the patch is refused
  bool malformed = false;            // refused for what the patch itself holds
  std::string reason;                // when refused: part of what is said
  // True when the patch was made without a copier header but the ROM has one, which then leads the
  // result.
  bool headerKept = false;
};

inline std::vector<PatchCase> IpsPatchCases() {
  // Each byte equals its own offset, so a changed, shifted or missing byte shows where it
  // happened.
  const PatchBytes image = {0, 1, 2, 3, 4, 5, 6, 7};
  auto applies = [](std::string name, PatchBytes patch, PatchBytes rom, PatchBytes result) {
    return PatchCase{std::move(name),
                     PatchKind::Ips,
                     std::move(patch),
                     std::move(rom),
                     std::move(result),
                     false,
                     {},
                     false};
  };
  // Every refused IPS case runs on the same image and counts as malformed. The positions in the
  // reasons count from the start of the patch: the first record is at byte 5, after "PATCH", and a
  // second one after a 6-byte record is at byte 11.
  auto refuses = [&image](std::string name, PatchBytes patch, std::string reason) {
    return PatchCase{std::move(name), PatchKind::Ips, std::move(patch), image,
                     std::nullopt,    true,           std::move(reason)};
  };
  // Records between these two are spelled out as a three-byte offset, a two-byte length and the
  // data: {0, 0, 1, 0, 2, 0xA1, 0xA2} puts two bytes at offset 1. Length 0 makes a run, with a
  // two-byte count and one fill byte: {0, 0, 2, 0, 0, 0, 3, 0xEE} writes 0xEE at 2, 3 and 4.
  const PatchBytes PATCH = TextBytes("PATCH");
  // The underscore is needed because EOF is a macro in <cstdio>.
  const PatchBytes EOF_ = TextBytes("EOF");
  // Three bytes after "EOF" are a length to cut the result to. It may not fall below the furthest
  // end of the records, whatever their order: records ending at 8 and then at 2 make a length of 7
  // invalid. A length past the image's end doesn't grow it, and 0 is refused even without records.
  // "EOF" ends the patch only where a record would start; as the three data bytes of a record it
  // is plain data.
  return {
      applies("nothing", TextBytes("PATCHEOF"), image, image),
      applies("plain records",
              Join({PATCH, {0, 0, 1, 0, 2, 0xA1, 0xA2}, {0, 0, 7, 0, 1, 0xA7}, EOF_}), image,
              {0, 0xA1, 0xA2, 3, 4, 5, 6, 0xA7}),
      applies("a run", Join({PATCH, {0, 0, 2, 0, 0, 0, 3, 0xEE}, EOF_}), image,
              {0, 1, 0xEE, 0xEE, 0xEE, 5, 6, 7}),
      applies("past the end, gap filled with 0", Join({PATCH, {0, 0, 10, 0, 1, 0xAA}, EOF_}), image,
              {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0xAA}),
      applies("later records win", Join({PATCH, {0, 0, 1, 0, 1, 9}, {0, 0, 1, 0, 1, 8}, EOF_}),
              image, {0, 8, 2, 3, 4, 5, 6, 7}),
      applies("truncation after EOF", Join({TextBytes("PATCHEOF"), {0, 0, 5}}), image,
              {0, 1, 2, 3, 4}),
      applies("truncation past the end changes nothing", Join({TextBytes("PATCHEOF"), {0, 1, 0}}),
              image, image),
      applies("a run on an empty image", Join({PATCH, {0, 0, 0, 0, 0, 0, 2, 0xEE}, EOF_}), {},
              {0xEE, 0xEE}),
      applies("truncation at the end of the records",
              Join({PATCH, {0, 0, 1, 0, 1, 9}, EOF_, {0, 0, 2}}), image, {0, 9}),
      applies("record bytes that merely contain EOF", Join({PATCH, {0, 0, 0, 0, 3}, EOF_, EOF_}),
              image, {'E', 'O', 'F', 3, 4, 5, 6, 7}),
      refuses("empty file", {}, "does not begin with \"PATCH\""),
      refuses("wrong header", TextBytes("PATCXEOF"), "does not begin with \"PATCH\""),
      refuses("no EOF", Join({PATCH, {0, 0, 1, 0, 1, 9}}), "no \"EOF\""),
      refuses("record head cut short", Join({PATCH, {0, 0, 1, 0, 1, 9}, {0, 0}}),
              "record at byte 11 is cut short"),
      refuses("record data cut short", Join({PATCH, {0, 0, 1, 0, 4, 9, 9}}),
              "record at byte 5 is cut short"),
      refuses("run cut short", Join({PATCH, {0, 0, 1, 0, 0, 0, 4}}),
              "record at byte 5 is cut short"),
      refuses("junk after EOF", Join({TextBytes("PATCHEOF"), {1, 2}}),
              "2 unexpected bytes after \"EOF\""),
      refuses("run of length 0", Join({PATCH, {0, 0, 1, 0, 0, 0, 0, 9}, EOF_}),
              "run-length record at byte 5 has length 0"),
      refuses("truncation to 0", Join({TextBytes("PATCHEOF"), {0, 0, 0}}),
              "truncation length 0 is below the end of its records"),
      refuses("truncation into a record",
              Join({PATCH, {0, 0, 6, 0, 2, 9, 9}, {0, 0, 1, 0, 1, 9}, EOF_, {0, 0, 7}}),
              "truncation length 7 is below the end of its records"),
  };
}

inline std::vector<PatchCase> BpsPatchCases() {
  using A = BpsAction;
  // Gives the bytes of one action's kind and length; literal bytes or a copy offset have to be
  // joined on after it.
  auto act = BpsActionBytes;
  std::vector<PatchCase> cases;
  auto applies = [&cases](std::string name, PatchBytes patch, PatchBytes rom, PatchBytes result,
                          bool headerKept = false) {
    cases.push_back({std::move(name),
                     PatchKind::Bps,
                     std::move(patch),
                     std::move(rom),
                     std::move(result),
                     false,
                     {},
                     headerKept});
  };
  // Unlike the IPS cases, a sound BPS patch can be refused for the ROM it meets or the result it
  // makes, so malformed is passed in.
  auto refuses = [&cases](std::string name, PatchBytes patch, PatchBytes rom, bool malformed,
                          std::string reason) {
    cases.push_back({std::move(name), PatchKind::Bps, std::move(patch), std::move(rom),
                     std::nullopt, malformed, std::move(reason)});
  };

  {
    // BPS numbers carry 7 bits a byte, and the high bit marks the last byte, so 0x80 alone is 0.
    // In a copy offset the lowest bit is the sign and the rest the distance: 8 is +4, 9 is -4.
    const PatchBytes source = {'a', 'b', 'c', 'd', 'e', 'f'};
    const PatchBytes target = {'a', 'b', 'X', 'e', 'f', 'c', 'c', 'c', 'c', 'c', 'a'};
    // Copy offsets count from where the previous copy of the same kind ended, starting at 0. The
    // source copies go to 4, read two bytes and stand at 6, then go back to 2 and stand at 3, then
    // to 0. The target copy starts at 5, the last byte made so far, and reads on into bytes it has
    // just written.
    const PatchBytes body = Join({{0x80},                 // no metadata
                                  act(A::SourceRead, 2),  // ab
                                  act(A::TargetRead, 1),
                                  {'X'},  // X
                                  act(A::SourceCopy, 2),
                                  {0x80 | 8},  // +4 from 0: ef
                                  act(A::SourceCopy, 1),
                                  {0x80 | 9},  // -4 from 6: c
                                  act(A::TargetCopy, 4),
                                  {0x80 | 10},  // +5: the c repeated
                                  act(A::SourceCopy, 1),
                                  {0x80 | 7}});  // -3 from 3: a
    applies("every action",
            BpsPatch(source.size(), target.size(), body, CrcOf(source), CrcOf(target)), source,
            target);
    // Metadata, which Tobrel never writes, is skipped.
    applies("metadata",
            BpsPatch(6, 6, Join({{0x82, 'h', 'i'}, act(A::SourceRead, 6)}), CrcOf(source),
                     CrcOf(source)),
            source, source);
  }

  {
    // Copies within the result: repeats of the patch's own bytes (as Tobrel's writer makes
    // them), a copy of bytes the source gave there, and a result shorter than the source.
    const PatchBytes source = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first target copy starts at 2 and ends at 6. The next starts at 7, where only 8 and 9
    // exist yet, so its third and fourth bytes come from its own output.
    const PatchBytes repeated = {1, 2, 7, 7, 7, 7, 7, 8, 9, 8, 9, 8, 9};
    applies("repeats of the patch's bytes",
            BpsPatch(8, 13,
                     Join({{0x80},
                           act(A::SourceRead, 2),
                           act(A::TargetRead, 1),
                           {7},
                           act(A::TargetCopy, 4),
                           {0x80 | 4},  // +2: the 7 repeated
                           act(A::TargetRead, 2),
                           {8, 9},
                           act(A::TargetCopy, 4),
                           {0x80 | 2}}),  // +1 from 6: 8 9 8 9
                     CrcOf(source), CrcOf(repeated)),
            source, repeated);
    // A target copy may also read bytes that came from the source: offset 0 takes 1 and 2 again.
    // Just 5 bytes are made from a source of 8.
    const PatchBytes moved = {1, 2, 3, 1, 2};
    applies("a copy of what the source gave the result",
            BpsPatch(8, 5, Join({{0x80}, act(A::SourceRead, 3), act(A::TargetCopy, 2), {0x80}}),
                     CrcOf(source), CrcOf(moved)),
            source, moved);
  }

  const PatchBytes source = {1, 2, 3, 4};
  const PatchBytes target = {1, 2, 9, 4};
  const std::uint32_t s = CrcOf(source);
  const std::uint32_t t = CrcOf(target);
  // SourceRead takes the source byte at the result's current position, so after 1, 2 and the
  // literal 9 the last action gives source[3], which is 4.
  const PatchBytes good =
      Join({{0x80}, act(A::SourceRead, 2), act(A::TargetRead, 1), {9}, act(A::SourceRead, 1)});
  applies("one byte", BpsPatch(4, 4, good, s, t), source, target);
  PatchBytes badMagic = BpsPatch(4, 4, good, s, t);
  // Turns "BPS1" into "BPS2". The patch's own checksum stops matching too, yet the reason must
  // name the magic.
  badMagic[3] = '2';
  PatchBytes damaged = BpsPatch(4, 4, good, s, t);
  // Byte 9 is the literal 9, after 4 bytes of magic, two one-byte sizes, the metadata size and two
  // actions. The patch still parses with an 8 there, so only a checksum can tell.
  damaged[9] ^= 1;
  PatchBytes trailing = BpsPatch(4, 4, good, s, t);
  // The checksums are the last 12 bytes, so one more byte shifts what is read as them.
  trailing.push_back(0);
  auto malformed = [&](std::string name, PatchBytes patch, std::string reason) {
    refuses(std::move(name), std::move(patch), source, true, std::move(reason));
  };
  malformed("bad magic", badMagic, "does not begin with \"BPS1\"");
  malformed("too short", {'B', 'P', 'S', '1', 0x80}, "cut short");
  // 0x00 lacks the high bit, so the metadata size never ends; 0x04 does the same to an action in
  // the next case.
  malformed("truncated size", BpsPatch(4, 4, {0x00}, s, t), "header is cut short");
  malformed("truncated action", BpsPatch(4, 4, Join({{0x80}, {0x04}}), s, t), "cut short");
  malformed("damaged", damaged, "damaged");
  malformed("trailing byte", trailing, "damaged");
  // 0x90 announces 16 bytes of metadata, and none follow.
  malformed("metadata past the end", BpsPatch(4, 4, {0x90}, s, t), "metadata runs past");
  // The result is declared as 5 bytes, so the read breaks the source's limit of 4 and not the
  // result's.
  malformed("reads past the source", BpsPatch(4, 5, Join({{0x80}, act(A::SourceRead, 5)}), s, t),
            "reads past the source's end");
  // The actions in good already make all 4 bytes.
  malformed("writes past the target", BpsPatch(4, 4, Join({good, act(A::SourceRead, 1)}), s, t),
            "writes past the result's end");
  malformed("target read past the actions",
            BpsPatch(4, 4, Join({{0x80}, act(A::TargetRead, 4), {1}}), s, t), "cut short");
  // 0x83 is offset -1.
  malformed("source copy before the start",
            BpsPatch(4, 4, Join({{0x80}, act(A::SourceCopy, 4), {0x83}}), s, t),
            "copies from outside the source");
  // 0x82 is offset +1: four bytes from there would need source[4], one past the end.
  malformed("source copy past the end",
            BpsPatch(4, 4, Join({{0x80}, act(A::SourceCopy, 4), {0x82}}), s, t),
            "copies from outside the source");
  // Offset 0 is out of range here because the result is still empty.
  malformed("target copy of nothing yet",
            BpsPatch(4, 4, Join({{0x80}, act(A::TargetCopy, 4), {0x80}}), s, t),
            "copies from outside what the result has");
  malformed("actions end early", BpsPatch(4, 4, Join({{0x80}, act(A::SourceRead, 3)}), s, t),
            "make 3 bytes, not the 4");

  // Reproduces a 4-byte source unchanged. The patches built on it are well formed, so the next
  // three refusals come from the checksums and sizes they declare.
  const PatchBytes copy = Join({{0x80}, act(A::SourceRead, 4)});
  refuses("another ROM", BpsPatch(4, 4, copy, s, s), {1, 2, 3, 5}, false,
          "This patch was made for a different ROM (CRC32 " + CrcText(s) + "); this one is " +
              CrcText(CrcOf({1, 2, 3, 5})) + ".");
  // The checksums agree but the lengths don't (a patch that records the wrong length).
  refuses("another length", BpsPatch(5, 4, copy, s, s), source, false,
          "This patch was made for a ROM of 5 bytes; this one is 4 bytes.");
  // The result equals the source, so its real CRC32 is s, while the patch declares another.
  refuses("the wrong result", BpsPatch(4, 4, copy, s, 0x12345678), source, false,
          "The patched ROM's CRC32 is " + CrcText(s) +
              ", not the $12345678 the patch expects; nothing was written.");

  // Made from the image without its copier header, applied to a copy with one: the
  // header leads the result unchanged. The image grows, so nothing stays in place.
  PatchBytes bare(2048);
  for (std::size_t i = 0; i < bare.size(); ++i) bare[i] = static_cast<std::uint8_t>(i * 7);
  PatchBytes header(512);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0xC0 ^ i);
  PatchBytes edited = bare;
  edited[5] = 0xEE;
  // Grows the image from 2048 to 3072 bytes.
  edited.resize(3072, 0x55);
  const PatchBytes bareMade = BpsPatchBetween(bare, edited);
  applies("headerless-made on a headered ROM", bareMade, Join({header, bare}),
          Join({header, edited}), true);
  applies("headerless-made on a headerless ROM", bareMade, bare, edited);
  // Byte 600 lies past the 512-byte header, in byte 88 of the image, so the ROM matches neither
  // with its header nor without it.
  PatchBytes changedAfterHeader = Join({header, bare});
  changedAfterHeader[600] ^= 1;
  refuses("headerless-made on another headered ROM", bareMade, changedAfterHeader, false,
          "This patch was made for a different ROM");
  // The allowance goes one way: a header the patch expects is not made up for a ROM that lacks it.
  refuses("headered-made on a headerless ROM",
          BpsPatchBetween(Join({header, bare}), Join({header, edited})), bare, false,
          "This patch was made for a different ROM");
  return cases;
}

}  // namespace tobrel::testing
