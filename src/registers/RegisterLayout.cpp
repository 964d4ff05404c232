/*
 * Turns a slot count and an insumo count into the column positions, widths, row heights and zoom
 * of one register. The pair is normalised first, then one of five arrangements is filled in.
 * Columns come from the header's formulas, which read slotCount, insumos and dashColumn, so these
 * three must be final before a column is asked for.
 */
#include "registers/RegisterLayout.h"

namespace talvero {

RegisterLayout RegisterLayout::of(int slotCount, int insumos)
{
    RegisterLayout l;
    l.insumos = insumos == 3 ? 3 : 2;
    l.slotCount = slotCount == 10 && l.insumos == 3 ? 15 : slotCount;
    const bool three = l.insumos == 3;
    if (l.slotCount == 6) {
        l.widths = {{1, 1, 32}, {2, 25, 5}, {26, 30, 6}, {2, 7, 6}, {9, 14, 6}};
        l.widths.push_back(three ? ColumnWidthSetting{16, 21, 6} : ColumnWidthSetting{20, 26, 6});
        l.rightBlockColumn = 14;
        l.signatureOffset = three ? 7 : 5;
        l.secretaryColumn = three ? 11 : 9;
        l.thirdSignatoryColumn = three ? 21 : 18;
        l.zoom = three ? 60 : 68;
        if (three) {
            l.heights[0] = 16, l.heights[1] = 15, l.heights[2] = 14;
        }
        l.legendInsumos = l.insumos;
        l.centredFirst = l.centredLast = l.behaviourColumn();
        l.boldFirst = l.boldLast = l.partialColumn();
        return l;
    }
    l.heights[0] = 16, l.heights[1] = 15, l.heights[2] = 14;
    l.rightBlockColumn = 18;
    l.signatureOffset = 5;
    l.linesAfterBlocks = true;
    l.widths = {{1, 1, 32}, {2, 52, 5}, {53, 55, 6}};
    if (three) {  // 15/3
        // Set before partialColumn() is called, since it moves that column: the blocks end at 1 +
        // 3 * 16 = 49, the run starts at 53 and the partial grade stands in 54.
        l.dashColumn = true;
        l.secretaryColumn = 20;
        l.thirdSignatoryColumn = 38;
        l.zoom = 37;
        l.legendInsumos = 0;
        l.centredFirst = l.boldFirst = l.partialColumn();
        l.centredLast = l.boldLast = l.behaviourColumn();
        return l;
    }
    if (l.slotCount == 15) {
        l.widths.insert(l.widths.end(), {{2, 16, 5.75}, {18, 32, 5.75}, {38, 52, 6}});
        l.secretaryColumn = 18;
        l.thirdSignatoryColumn = 34;
        l.zoom = 48;
    } else {  // 10/2
        // These ranges lie inside the 2 to 52 set above, so they must come after it.
        l.widths.insert(l.widths.end(), {{2, 11, 5.75}, {13, 22, 5.75}, {28, 52, 6}});
        l.secretaryColumn = 13;
        l.thirdSignatoryColumn = 25;
        l.zoom = 55;
    }
    l.legendInsumos = 2;
    l.centredFirst = l.reinforcedColumn(1);
    l.centredLast = l.behaviourColumn();
    l.boldFirst = l.partialColumn();
    l.boldLast = l.behaviourColumn();
    return l;
}

}  // namespace talvero
