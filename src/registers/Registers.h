#pragma once
// Spreadsheet exports of the partial grade sheets.

namespace talvero {
class Session;

// The evaluation register of term T, partial P with N = 6, 15 or 10 slots per insumo.
void registro_excel(Session& session, int term, int partial, int slotCount);
// The partial summary workbook of term T, partial P.
void informe_excel(Session& session, int term, int partial);

}  // namespace talvero
