/*
 * Turns the table's stored names into UTF-8 field texts and, on apply, sends each field back
 * through WritePsiName, which also refreshes the record. Field and record are paired by index in
 * both directions.
 */
#include "core/misc/psi_names_form.h"

#include "core/rom/game_string.h"
#include "core/text/field_text.h"

namespace tobrel {

PsiNamesForm ShowPsiNames(const PsiNameTable& psiNames) {
  PsiNamesForm form;
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    form.names[i] = GameTextToUtf8(GameText(psiNames[i].name));
  }
  return form;
}

void ApplyPsiNamesChanges(RomImage& image, PsiNameTable& psiNames, const PsiNamesForm& form) {
  if (!image.loaded) return;
  RomStream& stream = image.stream;
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    WritePsiName(psiNames[i], stream, ReadTextField(form.names[i]));
  }
}

}  // namespace tobrel
