/*
 * Shows all PSI names in a form and writes them back. There is no selection: applying rewrites
 * every name of the form, changed or not, and does nothing without a loaded ROM.
 */
#include "editors/misc/psi_names_form.h"

#include "editors/field_text.h"
#include "rom/game_string.h"

namespace tobrel {

PsiNamesForm ShowPsiNames(const Workspace& workspace) {
  PsiNamesForm form;
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    form.names[i] = GameTextToUtf8(GameText(workspace.psiNames[i].name));
  }
  return form;
}

void ApplyPsiNamesChanges(Workspace& workspace, const PsiNamesForm& form, Feedback& feedback) {
  if (!workspace.rom.loaded) return;
  RomStream& stream = workspace.rom.stream;
  for (std::size_t i = 0; i < form.names.size(); ++i) {
    WritePsiName(workspace.psiNames[i], stream, ReadTextField(form.names[i]));
  }
  ReportWriteFailure(stream, feedback);
}

}  // namespace tobrel
