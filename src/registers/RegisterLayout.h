#pragma once
// Where everything of an evaluation register stands, for N slotCount per insumo and K insumos.

#include <vector>

namespace talvero {

struct ColumnWidthSetting {
    int first, last;
    double width;
};

struct RegisterLayout {
    int slotCount = 6;  // N: 6, 15 or 10
    int insumos = 2;    // K: 2 or 3
    // The 15/3 departure: reinforcement heads "RA k", one empty column "-" in place of the
    // reinforced insumo columns, no slot legend.
    bool dashColumn = false;

    // Ten slotCount with three insumos is the fifteen-slot register with three.
    static RegisterLayout of(int slotCount, int insumos);

    int blockFirst(int k) const { return 2 + (k - 1) * (slotCount + 1); }
    int slotColumn(int k, int n) const { return 1 + (k - 1) * (slotCount + 1) + n; }
    int promColumn(int k) const { return 1 + k * (slotCount + 1); }
    int lastBlockColumn() const { return promColumn(insumos); }
    int reinforcementColumn(int k) const { return lastBlockColumn() + k; }
    // 0 in the 15/3 layout, which has none.
    int reinforcedColumn(int k) const { return dashColumn ? 0 : lastBlockColumn() + insumos + k; }
    // The first column of the filled run up to the behaviour column.
    int runFirst() const { return lastBlockColumn() + insumos + 1; }
    int partialColumn() const { return dashColumn ? runFirst() + 1 : lastBlockColumn() + 2 * insumos + 1; }
    int behaviourColumn() const { return partialColumn() + 1; }
    int lastColumn() const { return behaviourColumn(); }

    int rightBlockColumn = 14;  // N in the six-slot layouts, R in the others
    int signatureOffset = 5;    // signature row = m + offset
    int secretaryColumn = 9;
    int thirdSignatoryColumn = 18;
    int zoom = 68;
    double heights[3] = {15, 14, 12};        // rows 8 to 100: m < 40, m < 42, otherwise
    int legendInsumos = 2;                   // insumos whose slotCount get a legend
    bool linesAfterBlocks = false;           // grey verticals from the first reinforcement column on
    int centredFirst = 0, centredLast = 0;   // whole columns centred
    int boldFirst = 0, boldLast = 0;         // whole columns bold
    std::vector<ColumnWidthSetting> widths;  // in the order they are set

    double bodyHeight(int m) const { return m < 40 ? heights[0] : m < 42 ? heights[1] : heights[2]; }
};

}  // namespace talvero
