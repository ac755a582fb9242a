// Which frame of its sprite a hex item shows: chosen from its amount (growth
// stage), its variant, the burnt, burning and poisoned state of its hex and,
// for two plants, the wind. The world view, the picking of items under the
// pointer and the lying-item objects all ask here, so they agree.
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/object_type.h"

#include <algorithm>

namespace {

// The frame figures of an item record. The record keeps them in its
// unnamed figures after the two variant counts, the strips per look and the
// shadow byte (one extra frame per look when set); all read as unsigned.
struct ItemFrameFigures {
    int32_t stageCountA, stageSpanA, stageCountB, stageSpanB;
    int32_t windFrames, burntFrameOffset;
    int32_t framesPerStage, extraFramesPerStage;
};

ItemFrameFigures FiguresOf(const HexItemRecord& rec)
{
    return ItemFrameFigures{rec.ItemFigures[2],       rec.ItemFigures[3],
                            rec.ItemFigures[4],       rec.ItemFigures[5],
                            int32_t(uint8_t(rec.ItemVariant)), rec.ItemFrameTicks,
                            rec.ItemFrames,           rec.ItemMark};
}

// The largest growth stage the hex's state lets the item show; 0 for items
// without stages.
int32_t StageLimit(int32_t item, const HexCell& cell)
{
    const bool fire = cell.Burnt() || cell.Burning();
    using enum HexItemId;
    switch (HexItemId(item)) {
    case CenturyPlant: case GiantLilyPads: case PepperPlant: case Cattails: case Fern: case TallerSpikyBush:
    case ReddishSpikyBush: case GreenSpikyBush: case OrangeSpikyBush:
        return (fire || cell.Poisoned()) ? 1 : 99;
    case Wall:
        return (fire || cell.Poisoned()) ? 2 : 99;
    case SwampTree: case Lucombeana: case Bamboo: case PalmTree: case ElephantEar: case DouglasFir: case SpikyBush:
    case Savannah: case Stunted:
        return fire ? 2 : cell.Poisoned() ? 3 : 99;
    default:
        return 0;
    }
}

bool IsWindPlant(int32_t item) { return item == HexItemId::Lilies || item == HexItemId::Bromeliad; }

// The wind's direction 0..5, or -1 while no valid wind blows.
int32_t WindTerm(const HexDirection& wind)
{
    return (wind.valid && wind.Dir() < 6) ? int32_t(wind.Dir()) : -1;
}

} // namespace

int32_t HexMap::GetItemFrame(const HexCell* cell) const
{
    if (!cell) return 0;
    const int32_t item = cell->Item();
    const ItemFrameFigures f = FiguresOf(ItemRecord(item));
    const int32_t amount = cell->ItemAmount();
    const int32_t variant = cell->ItemVariant();
    const int32_t stages = f.stageCountA + f.stageCountB;
    const int32_t F = f.framesPerStage;

    if (const int32_t limit = StageLimit(item, *cell); limit > 0) {
        const int32_t stage = std::min(limit, amount);
        return (stage + stages * variant) * F + stages * variant;
    }
    if (IsWindPlant(item)) {
        const int32_t grown = f.stageCountA * f.stageSpanA + f.stageCountB * f.stageSpanB;
        int32_t look;
        if (cell->Burnt() || cell->Burning()) {
            look = grown + f.burntFrameOffset;
        } else if (cell->Poisoned()) {
            look = grown;
        } else if (amount == f.stageCountA) {
            look = f.stageCountA * f.stageSpanA + variant;
            if (f.windFrames != 0) look += 6 * variant + WindTerm(wind);
        } else {
            look = amount + variant * (f.stageSpanA - 1);
        }
        return look * (F + f.extraFramesPerStage);
    }
    return variant * F;
}

int32_t HexMap::GetItemSecondFrame(const HexCell* cell) const
{
    if (!cell) return -1;
    const int32_t item = cell->Item();
    const ItemFrameFigures f = FiguresOf(ItemRecord(item));
    const int32_t variant = cell->ItemVariant();
    const int32_t F = f.framesPerStage;

    if (IsCarriableItem(item)) return f.stageCountB * f.stageSpanB * F + variant;
    if (const int32_t limit = StageLimit(item, *cell); limit > 0 && item != HexItemId::Fern) {
        const int32_t stages = f.stageCountA + f.stageCountB;
        const int32_t stage = std::min(limit, cell->ItemAmount());
        return stage + stages * variant + stages * (variant + 1) * F;
    }
    if (IsWindPlant(item)) return F + GetItemFrame(cell);
    return -1;
}
