/*
 * Files entity links in a uniform cell grid and walks the cells around a point. Init fixes the
 * bounds and cell size once; Insert and Query then turn coordinates into cells through the same
 * clamped conversion, so a point outside the rectangle is filed and found in a border cell. Beside
 * the lists runs a bit map of occupied cells: Insert sets a bit, Unfile clears it when the last
 * entry leaves, and Query uses it to skip empty cells. Lists and bits must change together.
 */
#include "math/SpatialGrid.h"

#include "math/FloatConvert.h"

#include <cstdint>
#include <new>

namespace
{
bool IsBoundInRange(f32 fBound)
{
    // Both limits are inclusive: 4000 and -4000 are accepted.
    return !(fBound > GRID_BOUND_LIMIT || fBound < -GRID_BOUND_LIMIT);
}

f32 BoundOrDefault(f32 fBound, f32 fDefault)
{
    return IsBoundInRange(fBound) ? fBound : fDefault;
}

i32 ClampCount(i32 nCount)
{
    if (nCount < 1)
        return 1;
    return nCount > GRID_MAX_CELLS_PER_SIDE ? GRID_MAX_CELLS_PER_SIDE : nCount;
}
} // namespace

CSpatialGrid::~CSpatialGrid()
{
    delete[] m_pCells;
}

bool CSpatialGrid::Init(f32 fMinX, f32 fMinY, f32 fMaxX, f32 fMaxY, i32 nColumns, i32 nRows)
{
    if (m_pCells)
        return false;
    fMinX = BoundOrDefault(fMinX, GRID_DEFAULT_MIN_X);
    fMinY = BoundOrDefault(fMinY, GRID_DEFAULT_MIN_Y);
    fMaxX = BoundOrDefault(fMaxX, GRID_DEFAULT_MAX_X);
    fMaxY = BoundOrDefault(fMaxY, GRID_DEFAULT_MAX_Y);
    // Both ends fall back together, since replacing one can itself invert the pair: min 1700 with
    // max 5000 first becomes 1700..1600, then -2400..1600.
    if (fMinX >= fMaxX)
    {
        fMinX = GRID_DEFAULT_MIN_X;
        fMaxX = GRID_DEFAULT_MAX_X;
    }
    if (fMinY >= fMaxY)
    {
        fMinY = GRID_DEFAULT_MIN_Y;
        fMaxY = GRID_DEFAULT_MAX_Y;
    }
    // At least 1 keeps the cell size division valid; at most 100 keeps every column and row inside
    // m_qwOccupied.
    nColumns = ClampCount(nColumns);
    nRows = ClampCount(nRows);

    CListLink* pCells = new (std::nothrow) CListLink[static_cast<size_t>(nColumns) * static_cast<size_t>(nRows)];
    if (!pCells)
        return false;
    for (i32 i = 0; i < nColumns * nRows; ++i)
        pCells[i].InitHead();

    // Members are written only after the allocation succeeded, so a failed Init leaves the grid
    // without cells and may be tried again.
    m_fMinX = fMinX;
    m_fMinY = fMinY;
    m_fMaxX = fMaxX;
    m_fMaxY = fMaxY;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_fCellWidth = (fMaxX - fMinX) / static_cast<f32>(nColumns);
    m_fCellHeight = (fMaxY - fMinY) / static_cast<f32>(nRows);
    m_pCells = pCells;
    return true;
}

i32 CSpatialGrid::ClampIndex(i32 nIndex, i32 nCount)
{
    if (nIndex < 0)
        return 0;
    return nIndex >= nCount ? nCount - 1 : nIndex;
}

i32 CSpatialGrid::CellIndexOf(f32 fOffset, f32 fCellSize, i32 nCount)
{
    // A quotient out of the integer range (or not a number) converts to the most negative
    // integer and so lands in cell 0, like the processor's own conversion.
    const f32 fQuotient = fOffset / fCellSize;
    // With 80-unit cells and 50 columns, an offset of 4000 gives 50 and is clamped to 49, so the
    // maximum edge belongs to the last cell.
    return ClampIndex(TruncateToI32(fQuotient), nCount);
}

i32 CSpatialGrid::GetCellX(f32 fX) const
{
    if (!m_pCells)
        return 0;
    return CellIndexOf(fX - m_fMinX, m_fCellWidth, m_nColumns);
}

i32 CSpatialGrid::GetCellY(f32 fY) const
{
    if (!m_pCells)
        return 0;
    return CellIndexOf(fY - m_fMinY, m_fCellHeight, m_nRows);
}

CListLink* CSpatialGrid::GetCell(i32 nColumn, i32 nRow) const
{
    if (!m_pCells)
        return nullptr;
    nColumn = ClampIndex(nColumn, m_nColumns);
    nRow = ClampIndex(nRow, m_nRows);
    // Row-major: column 3, row 2 of a 50-column grid is head 103.
    return &m_pCells[nRow * m_nColumns + nColumn];
}

void CSpatialGrid::Unfile(CListLink* pLink)
{
    // The only entry of a cell has the head on both sides.
    CListLink* pHead = pLink->m_pPrev;
    const bool bWasAlone = pLink->IsLinked() && pHead == pLink->m_pNext;
    UnlinkEntityNode(pLink);
    if (!bWasAlone)
        return;
    // A link filed in another grid's cell leaves this grid's bits alone.
    const uintptr_t nOffset = reinterpret_cast<uintptr_t>(pHead) - reinterpret_cast<uintptr_t>(m_pCells);
    // The subtraction is unsigned, so a head below m_pCells wraps to a huge offset and the one
    // upper test rejects both sides.
    const uintptr_t nCells = static_cast<uintptr_t>(m_nColumns) * static_cast<uintptr_t>(m_nRows);
    if (nOffset % sizeof(CListLink) != 0 || nOffset / sizeof(CListLink) >= nCells)
        return;
    const i32 nIndex = static_cast<i32>(nOffset / sizeof(CListLink));
    const i32 nRow = nIndex / m_nColumns;
    // Undoes the row-major index: 103 with 50 columns is column 3, row 2. Row 70 would be bit 6 of
    // word 1.
    m_qwOccupied[nIndex % m_nColumns][nRow / 64] &= ~(1ull << (nRow % 64));
}

void CSpatialGrid::Insert(void* pOwner, CListLink* pLink, f32 fX, f32 fY)
{
    if (!m_pCells || !pLink)
        return;
    // Must come before LinkNode: a move within one cell may clear the bit here, and the last line
    // sets it again.
    Unfile(pLink);
    if (!pOwner)
        return;
    const i32 nColumn = GetCellX(fX);
    const i32 nRow = GetCellY(fY);
    LinkNode(GetCell(nColumn, nRow), pOwner, pLink);
    m_qwOccupied[nColumn][nRow / 64] |= 1ull << (nRow % 64);
}

void CSpatialGrid::Remove(CListLink* pLink)
{
    if (!m_pCells || !pLink)
        return;
    Unfile(pLink);
}

void CSpatialGrid::Query(f32 fX, f32 fY, f32 fRadius, GridQueryCallback pfnCallback, void* pContext) const
{
    if (!m_pCells || !pfnCallback)
        return;
    const i32 nFirstColumn = GetCellX(fX - fRadius);
    const i32 nLastColumn = GetCellX(fX + fRadius);
    const i32 nFirstRow = GetCellY(fY - fRadius);
    const i32 nLastRow = GetCellY(fY + fRadius);
    if (nFirstColumn > nLastColumn)
        return;
    // The bits are read again after every cell: a callback that moves its entry into a cell the
    // walk has still to reach is met there again, as in a walk over every cell.
    for (i32 nColumn = nFirstColumn; nColumn <= nLastColumn; ++nColumn)
    {
        const u64* pqwBits = m_qwOccupied[nColumn];
        CListLink* pColumn = m_pCells + nColumn;
        for (i32 nRow = nFirstRow; nRow <= nLastRow;)
        {
            // The shift drops rows already passed. With rows 5 and 70 occupied and a start at 3,
            // the lowest set bit is 2, giving row 5; from row 6 the word is empty, so the walk
            // jumps to 64 and finds 70.
            const u64 qwBits = pqwBits[nRow / 64] >> (nRow % 64);
            if (!qwBits)
            {
                nRow = (nRow / 64 + 1) * 64;
                continue;
            }
            // The count of trailing zeros is undefined for 0, so the empty-word test has to come
            // first.
            nRow += __builtin_ctzll(qwBits);
            // A word spans 64 rows, so its next set bit may lie past the queried range.
            if (nRow > nLastRow)
                break;
            WalkList<void>(pColumn + nRow * m_nColumns, [&](void* pOwner) { pfnCallback(pOwner, pContext); });
            ++nRow;
        }
    }
}
