/*
 * Exercises CSpatialGrid, which files links embedded in entities into one circular list per cell
 * and hands the owners of a square of cells to a callback. The tests go from a grid without cells
 * through Init, the mapping of coordinates to cells, and filing and unfiling, to queries whose
 * callbacks change the grid during the walk. CellContents reads the lists directly, oldest first,
 * whereas Query visits newest first, so expectations for the two run in opposite directions. The
 * last test plays them against each other over random steps on two grids that share their
 * entities.
 */
#include "math/SpatialGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
// An entity stand-in: what the grid files is its embedded link.
struct SEntity
{
    int nId = 0;
    CListLink link;
};

// The caller owns the grid. It spans -2400..1600 in x and -2000..2000 in y, in 50 by 50 cells of
// 80 units, on which the cell numbers in the tests below rest.
CSpatialGrid* MakeStreamerGrid()
{
    CSpatialGrid* pGrid = new CSpatialGrid();
    pGrid->Init(GRID_DEFAULT_MIN_X, GRID_DEFAULT_MIN_Y, GRID_DEFAULT_MAX_X, GRID_DEFAULT_MAX_Y,
                STREAMER_GRID_CELLS_PER_SIDE, STREAMER_GRID_CELLS_PER_SIDE);
    return pGrid;
}

// The context must be a std::vector<int>, and each owner must have been filed as an SEntity
// pointer, because both casts are unchecked.
bool RecordId(void* pOwner, void* pContext)
{
    static_cast<std::vector<int>*>(pContext)->push_back(static_cast<SEntity*>(pOwner)->nId);
    return false; // ignored: the walk goes on
}

// Walks a cell both ways, checking every pointer pair and the owners; returns the ids oldest first.
std::vector<int> CellContents(const CSpatialGrid& grid, i32 nColumn, i32 nRow)
{
    std::vector<int> ids;
    // GetCell clamps its indices, so one out of range would silently read an edge cell. The head
    // it returns is a sentinel that belongs to no entity, hence the null owner.
    CListLink* pHead = grid.GetCell(nColumn, nRow);
    EXPECT_EQ(pHead->m_pOwner, nullptr);
    // New links go in just before the head, so following m_pNext from it meets the oldest first.
    // The ring ends where the head comes round again.
    for (CListLink* pLink = pHead->m_pNext; pLink != pHead; pLink = pLink->m_pNext)
    {
        EXPECT_EQ(pLink->m_pNext->m_pPrev, pLink);
        EXPECT_EQ(pLink->m_pPrev->m_pNext, pLink);
        EXPECT_NE(pLink->m_pOwner, nullptr);
        ids.push_back(static_cast<SEntity*>(pLink->m_pOwner)->nId);
    }
    // The loop body does not run for an empty cell, so these two lines are what checks its ring.
    EXPECT_EQ(pHead->m_pNext->m_pPrev, pHead);
    EXPECT_EQ(pHead->m_pPrev->m_pNext, pHead);
    return ids;
}

// A link filed in two cells would be counted twice, and CellContents checks the ring of each cell
// on the way.
size_t TotalEntries(const CSpatialGrid& grid)
{
    size_t nTotal = 0;
    for (i32 nRow = 0; nRow < grid.GetRows(); ++nRow)
        for (i32 nColumn = 0; nColumn < grid.GetColumns(); ++nColumn)
            nTotal += CellContents(grid, nColumn, nRow).size();
    return nTotal;
}

// An unfiled link has three null fields, unlike an empty cell's head, whose pointers lead back to
// itself.
void ExpectUnlinked(const CListLink& link)
{
    EXPECT_EQ(link.m_pOwner, nullptr);
    EXPECT_EQ(link.m_pPrev, nullptr);
    EXPECT_EQ(link.m_pNext, nullptr);
}

TEST(SpatialGrid, WithoutCellsEverythingIsInert)
{
    CSpatialGrid grid;
    SEntity e;
    EXPECT_FALSE(grid.HasCells());
    // Without cells the index lookups still answer 0, but GetCell answers null, so index 0 alone
    // does not prove there is a cell to read.
    EXPECT_EQ(grid.GetCellX(100.0f), 0);
    EXPECT_EQ(grid.GetCellY(-100.0f), 0);
    EXPECT_EQ(grid.GetCell(0, 0), nullptr);
    grid.Insert(&e, &e.link, 0.0f, 0.0f);
    ExpectUnlinked(e.link);
    grid.Move(&e, &e.link, 0.0f, 0.0f);
    ExpectUnlinked(e.link);
    grid.Remove(&e.link);
    ExpectUnlinked(e.link);
    std::vector<int> visited;
    // The square would cover the whole default map, yet the callback must not run once.
    grid.Query(0.0f, 0.0f, 5000.0f, RecordId, &visited);
    EXPECT_TRUE(visited.empty());
}

TEST(SpatialGrid, StreamerGridHas80UnitCells)
{
    CSpatialGrid grid;
    // Both sides are 4000 units long, and 4000 / 50 gives cells of 80.
    ASSERT_TRUE(grid.Init(-2400.0f, -2000.0f, 1600.0f, 2000.0f, 50, 50));
    EXPECT_EQ(grid.GetColumns(), 50);
    EXPECT_EQ(grid.GetRows(), 50);
    EXPECT_EQ(grid.GetCellWidth(), 80.0f);
    EXPECT_EQ(grid.GetCellHeight(), 80.0f);
    for (i32 nRow = 0; nRow < 50; ++nRow)
        for (i32 nColumn = 0; nColumn < 50; ++nColumn)
        {
            CListLink* pHead = grid.GetCell(nColumn, nRow);
            // The cells lie row by row in one array: column 3 of row 2 is at 2 * 50 + 3 = 103. The
            // pointer subtraction is valid only because they share that array.
            ASSERT_EQ(pHead - grid.GetCell(0, 0), nRow * 50 + nColumn);
            // An empty cell is a head linked to itself both ways, so inserting and removing need
            // no null checks on neighbours.
            ASSERT_TRUE(pHead->m_pOwner == nullptr && pHead->m_pPrev == pHead && pHead->m_pNext == pHead);
        }
    // Once per grid: a second Init would strand the links filed in the first array.
    EXPECT_FALSE(grid.Init(0.0f, 0.0f, 10.0f, 10.0f, 2, 2));
    EXPECT_EQ(grid.GetColumns(), 50);
}

TEST(SpatialGrid, InitReplacesBadBoundsAndClampsCounts)
{
    struct SCase
    {
        const char* szName;
        f32 fMinX, fMinY, fMaxX, fMaxY;
        i32 nColumns, nRows;
        f32 fExpMinX, fExpMinY, fExpMaxX, fExpMaxY;
        i32 nExpColumns, nExpRows;
    };
    // Bounds of +-4000 are accepted, 4500 and +-5000 are not. After bad bounds are replaced, an
    // axis whose min is not below its max gets both defaults, and the other axis keeps its values.
    // In the inverted row, max x 4500 becomes 1600, which is below min x 1700, so x ends as
    // -2400..1600. Counts are held to 1..100.
    const SCase cases[] = {
        {"in range", -4000, -4000, 4000, 4000, 10, 20, -4000, -4000, 4000, 4000, 10, 20},
        {"min x 5000", 5000, -100, 1000, 100, 4, 4, -2400, -100, 1000, 100, 4, 4},
        {"max y -5000", -100, 0, 100, -5000, 4, 4, -100, 0, 100, 2000, 4, 4},
        {"each bound out", -5000, -5000, 5000, 5000, 4, 4, -2400, -2000, 1600, 2000, 4, 4},
        {"min x = max x", 7, 0, 7, 10, 4, 4, -2400, 0, 1600, 10, 4, 4},
        {"min y > max y", 0, 10, 10, -10, 4, 4, 0, -2000, 10, 2000, 4, 4},
        // The default replaces only the bad bound, which may then invert the pair.
        {"defaulted max x below min x", 1700, 0, 4500, 10, 4, 4, -2400, 0, 1600, 10, 4, 4},
        {"0 and 250 cells", 0, 0, 100, 100, 0, 250, 0, 0, 100, 100, 1, 100},
        {"negative cells", 0, 0, 100, 100, -3, 101, 0, 0, 100, 100, 1, 100},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CSpatialGrid grid;
        ASSERT_TRUE(grid.Init(c.fMinX, c.fMinY, c.fMaxX, c.fMaxY, c.nColumns, c.nRows));
        EXPECT_EQ(grid.GetMinX(), c.fExpMinX);
        EXPECT_EQ(grid.GetMinY(), c.fExpMinY);
        EXPECT_EQ(grid.GetMaxX(), c.fExpMaxX);
        EXPECT_EQ(grid.GetMaxY(), c.fExpMaxY);
        EXPECT_EQ(grid.GetColumns(), c.nExpColumns);
        EXPECT_EQ(grid.GetRows(), c.nExpRows);
        // The size must come from the corrected bounds and counts: with 0 and 250 cells asked for
        // over 100 units, the width is 100 / 1 and the height 100 / 100.
        EXPECT_EQ(grid.GetCellWidth(), (c.fExpMaxX - c.fExpMinX) / static_cast<f32>(c.nExpColumns));
        EXPECT_EQ(grid.GetCellHeight(), (c.fExpMaxY - c.fExpMinY) / static_cast<f32>(c.nExpRows));
        // The last cell's index also shows that the clamped counts set the layout: 10 by 20 cells
        // end at 199.
        EXPECT_EQ(grid.GetCell(c.nExpColumns - 1, c.nExpRows - 1) - grid.GetCell(0, 0),
                  c.nExpColumns * c.nExpRows - 1);
    }
}

TEST(SpatialGrid, CellOfCoordinateOnEdgesAndOutside)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    const f32 fInf = std::numeric_limits<f32>::infinity();
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    // x runs from -2400, y from -2000; both in 80-unit cells, 50 of them.
    const std::pair<f32, i32> columns[] = {
        {-2400.0f, 0}, {-2320.001f, 0}, {-2320.0f, 1}, {-2000.0f, 5}, {-1680.0f, 9}, {0.0f, 30},
        {1599.99f, 49}, {1600.0f, 49}, {1e9f, 49},
        // Left of the rectangle: truncation toward zero still gives 0, then negatives clamp to 0.
        {-2400.5f, 0}, {-2480.0f, 0}, {-1e9f, 0},
        // A quotient beyond the integer range, or not a number, becomes the most negative integer: cell 0.
        {1e12f, 0}, {-1e12f, 0}, {fInf, 0}, {-fInf, 0}, {fNaN, 0},
    };
    for (const auto& c : columns)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(pGrid->GetCellX(c.first), c.second);
    }
    // The same rule from -2000: -1000 gives 1000 / 80 = 12.5 and so row 12, while 2000 gives 50
    // and is clamped to 49.
    const std::pair<f32, i32> rows[] = {
        {-2000.0f, 0}, {-1920.0f, 1}, {-1000.0f, 12}, {0.0f, 25}, {1950.0f, 49}, {2000.0f, 49},
        {2100.0f, 49}, {-2100.0f, 0}, {1e12f, 0}, {fNaN, 0},
    };
    for (const auto& c : rows)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(pGrid->GetCellY(c.first), c.second);
    }
}

TEST(SpatialGrid, GetCellClampsEachIndexSeparately)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    CListLink* pFirst = pGrid->GetCell(0, 0);
    // Each index is clamped before they are combined, so a bad column cannot spill into the next
    // row: (50, 0) is index 49, not 50, and (12, 1000) is row 49, index 2462.
    const struct
    {
        i32 nColumn, nRow, nIndex;
    } cases[] = {
        {3, 2, 2 * 50 + 3}, {-1, -1, 0}, {-7, 4, 4 * 50}, {50, 0, 49}, {12, 1000, 49 * 50 + 12},
        {INT32_MIN, INT32_MAX, 49 * 50}, {49, 49, 2499},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nColumn << "," << c.nRow);
        EXPECT_EQ(pGrid->GetCell(c.nColumn, c.nRow) - pFirst, c.nIndex);
    }
}

TEST(SpatialGrid, InsertMoveRemoveKeepCellsConsistent)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    SEntity a{1, {}}, b{2, {}}, c{3, {}};
    pGrid->Insert(&a, &a.link, 0.0f, 0.0f);   // cell (30, 25)
    pGrid->Insert(&b, &b.link, 10.0f, 10.0f); // same cell
    // 79 is still inside the cell: 2479 / 80 is 30.99 and 2079 / 80 is 25.99.
    pGrid->Insert(&c, &c.link, 79.0f, 79.0f); // same cell
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.link.m_pOwner, &a);

    // Inserting a filed link moves it: it is never in two cells.
    pGrid->Insert(&b, &b.link, -2000.0f, -1000.0f); // cell (5, 12)
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{1, 3}));
    EXPECT_EQ(CellContents(*pGrid, 5, 12), (std::vector<int>{2}));
    // -1990 and -990 fall into cell (5, 12) too, where a joins behind b because b was filed first.
    pGrid->Move(&a, &a.link, -1990.0f, -990.0f);
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{3}));
    EXPECT_EQ(CellContents(*pGrid, 5, 12), (std::vector<int>{2, 1}));
    // Three entities and three entries: neither way of moving left a copy behind.
    EXPECT_EQ(TotalEntries(*pGrid), 3u);

    pGrid->Remove(&b.link);
    // Remove clears the link's own fields too, which is how the second Remove below can tell there
    // is nothing to do.
    ExpectUnlinked(b.link);
    EXPECT_EQ(CellContents(*pGrid, 5, 12), (std::vector<int>{1}));
    // Removing an unfiled link changes nothing.
    pGrid->Remove(&b.link);
    ExpectUnlinked(b.link);
    EXPECT_EQ(TotalEntries(*pGrid), 2u);

    pGrid->Remove(&a.link);
    pGrid->Remove(&c.link);
    EXPECT_EQ(TotalEntries(*pGrid), 0u);
    // Removed links can be filed again.
    pGrid->Insert(&c, &c.link, 0.0f, 0.0f);
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{3}));
}

TEST(SpatialGrid, MovingWithinACellKeepsItThereAsNewest)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    SEntity a{1, {}}, b{2, {}}, other{9, {}};
    pGrid->Insert(&a, &a.link, 0.0f, 0.0f);
    pGrid->Insert(&b, &b.link, 1.0f, 1.0f);
    pGrid->Insert(&other, &other.link, 100.0f, 0.0f);
    // The new position is still in cell (30, 25), as 2450 / 80 = 30.6 and 2060 / 80 = 25.75. The
    // link is nevertheless filed anew at the end, so the order turns from 1, 2 to 2, 1.
    pGrid->Move(&a, &a.link, 50.0f, 60.0f);
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{2, 1}));
    EXPECT_EQ(CellContents(*pGrid, 31, 25), (std::vector<int>{9}));
    EXPECT_EQ(TotalEntries(*pGrid), 3u);
    // Moving the newest entry within its cell leaves the cell exactly as it was.
    CListLink* pHead = pGrid->GetCell(30, 25);
    pGrid->Move(&a, &a.link, 2.0f, 3.0f);
    // The head's m_pPrev is the newest entry and its m_pNext the oldest.
    EXPECT_EQ(pHead->m_pPrev, &a.link);
    EXPECT_EQ(pHead->m_pNext, &b.link);
    EXPECT_EQ(CellContents(*pGrid, 30, 25), (std::vector<int>{2, 1}));
}

TEST(SpatialGrid, InsertWithoutOwnerLeavesLinkUnfiled)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    SEntity a{1, {}};
    pGrid->Insert(&a, &a.link, 0.0f, 0.0f);
    // A null owner does not merely skip the insert: the link leaves the cell it was in and enters
    // none, as the total of 0 below confirms.
    pGrid->Insert(nullptr, &a.link, 500.0f, 500.0f);
    ExpectUnlinked(a.link);
    // A null link is ignored by both calls, with nothing filed and nothing removed.
    pGrid->Insert(&a, nullptr, 0.0f, 0.0f);
    pGrid->Remove(nullptr);
    EXPECT_EQ(TotalEntries(*pGrid), 0u);
}

TEST(SpatialGrid, OutsidePositionsGoToTheNearestEdgeCellAndAreFound)
{
    std::unique_ptr<CSpatialGrid> pGrid(MakeStreamerGrid());
    SEntity farEast{1, {}}, farSouthWest{2, {}}, north{3, {}};
    // (3000 + 2400) / 80 is 67, which clamps to column 49, while y = 0 still selects row 25. Only
    // the coordinate that lies outside is pulled to the edge.
    pGrid->Insert(&farEast, &farEast.link, 3000.0f, 0.0f);
    pGrid->Insert(&farSouthWest, &farSouthWest.link, -3000.0f, -2500.0f);
    pGrid->Insert(&north, &north.link, -100.0f, 2200.0f);
    EXPECT_EQ(CellContents(*pGrid, 49, 25), (std::vector<int>{1}));
    EXPECT_EQ(CellContents(*pGrid, 0, 0), (std::vector<int>{2}));
    EXPECT_EQ(CellContents(*pGrid, 28, 49), (std::vector<int>{3}));

    const struct
    {
        f32 fX, fY;
        int nId;
    } around[] = {{3000.0f, 0.0f, 1}, {-3000.0f, -2500.0f, 2}, {-100.0f, 2200.0f, 3}};
    for (const auto& q : around)
    {
        std::vector<int> visited;
        // The query's corners are clamped like the entities were, so a small square outside the
        // map still reaches the edge cell. It follows that a query returns whatever its cells
        // hold, however far away that is.
        pGrid->Query(q.fX, q.fY, 10.0f, RecordId, &visited);
        EXPECT_EQ(visited, (std::vector<int>{q.nId}));
    }
}

// One entity per cell, whose id encodes its cell, shows exactly which cells a query covers and in which order.
class SpatialGridQueryTest : public testing::Test
{
protected:
    // Rows stay below 1000, so each cell has its own id: column 30, row 25 is 30025.
    static int IdOf(i32 nColumn, i32 nRow) { return nColumn * 1000 + nRow; }

    void SetUp() override
    {
        m_pGrid.reset(MakeStreamerGrid());
        // The vector gets its full size before anything is filed. The cells point at links inside
        // its elements, and growing it later would move them.
        m_entities.resize(50 * 50);
        for (i32 nColumn = 0; nColumn < 50; ++nColumn)
            for (i32 nRow = 0; nRow < 50; ++nRow)
            {
                SEntity& e = m_entities[nColumn * 50 + nRow];
                e.nId = IdOf(nColumn, nRow);
                // Each entity sits at the centre of its cell, for instance x = 40 for column 30,
                // well away from edges where rounding could matter.
                m_pGrid->Insert(&e, &e.link, -2400.0f + 80.0f * nColumn + 40.0f, -2000.0f + 80.0f * nRow + 40.0f);
            }
    }

    std::unique_ptr<CSpatialGrid> m_pGrid;
    std::vector<SEntity> m_entities;
};

TEST_F(SpatialGridQueryTest, VisitsExactlyTheCellsOfTheCoveringSquare)
{
    // The ranges are the cells of centre - radius and centre + radius. For radius 320 at the
    // origin, x gives 2080 / 80 = 26 to 2720 / 80 = 34. A radius of 1 at a corner reaches back
    // into column 4, as 399 / 80 is 4.98. A radius of -10 puts the first column, 30, after the
    // last, 29, and nothing is visited.
    const struct
    {
        const char* szName;
        f32 fX, fY, fRadius;
        i32 nFirstColumn, nLastColumn, nFirstRow, nLastRow; // first > last: nothing
    } cases[] = {
        {"radius 320 at the origin", 0.0f, 0.0f, 320.0f, 26, 34, 21, 29},
        {"radius 0 on a corner", -2000.0f, -1040.0f, 0.0f, 5, 5, 12, 12},
        {"radius 1 at a corner", -2000.0f, -1040.0f, 1.0f, 4, 5, 11, 12},
        {"clamped at the lower left", -2400.0f, -2000.0f, 100.0f, 0, 1, 0, 1},
        {"clamped at the upper right", 1600.0f, 2000.0f, 250.0f, 46, 49, 46, 49},
        {"far outside", 5000.0f, -5000.0f, 10.0f, 49, 49, 0, 0},
        {"whole map", 0.0f, 0.0f, 5000.0f, 0, 49, 0, 49},
        {"negative radius", 0.0f, 0.0f, -10.0f, 30, 29, 25, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        std::vector<int> expected;
        // The walk takes columns in the outer loop and rows in the inner one, both ascending. The
        // corner cells of the square are expected too, as no circle is cut out.
        for (i32 nColumn = c.nFirstColumn; nColumn <= c.nLastColumn; ++nColumn)
            for (i32 nRow = c.nFirstRow; nRow <= c.nLastRow; ++nRow)
                expected.push_back(IdOf(nColumn, nRow));
        std::vector<int> visited;
        m_pGrid->Query(c.fX, c.fY, c.fRadius, RecordId, &visited);
        EXPECT_EQ(visited, expected);
    }
}

TEST_F(SpatialGridQueryTest, CellsAreWalkedNewestFirstAndRemovedLinksAreSkipped)
{
    SEntity extra[3] = {{1, {}}, {2, {}}, {3, {}}};
    for (SEntity& e : extra)
        m_pGrid->Insert(&e, &e.link, 0.0f, 0.0f); // cell (30, 25)
    std::vector<int> visited;
    m_pGrid->Query(1.0f, 1.0f, 0.0f, RecordId, &visited);
    // The fixture filed its own entity in this cell first, so it comes last.
    EXPECT_EQ(visited, (std::vector<int>{3, 2, 1, IdOf(30, 25)}));

    m_pGrid->Remove(&extra[1].link);
    // m_entities is laid out column by column, the other way round from the grid's own cells.
    m_pGrid->Remove(&m_entities[30 * 50 + 25].link);
    visited.clear();
    m_pGrid->Query(1.0f, 1.0f, 0.0f, RecordId, &visited);
    EXPECT_EQ(visited, (std::vector<int>{3, 1}));
}

struct SGridAction
{
    CSpatialGrid* pGrid;
    std::vector<int> visited;
};

// Remove clears the pointers of the link being visited, so Query cannot read its way onward from
// that link after the callback returns.
bool RemoveVisited(void* pOwner, void* pContext)
{
    SGridAction* pAction = static_cast<SGridAction*>(pContext);
    SEntity* pEntity = static_cast<SEntity*>(pOwner);
    pAction->visited.push_back(pEntity->nId);
    pAction->pGrid->Remove(&pEntity->link);
    return true;
}

// Sends each visited entity to the first column, which the walk has already passed.
bool MoveVisitedBehind(void* pOwner, void* pContext)
{
    SGridAction* pAction = static_cast<SGridAction*>(pContext);
    SEntity* pEntity = static_cast<SEntity*>(pOwner);
    pAction->visited.push_back(pEntity->nId);
    pAction->pGrid->Move(pEntity, &pEntity->link, -2400.0f, 0.0f);
    return true;
}

TEST_F(SpatialGridQueryTest, CallbackMayRemoveOrMoveTheEntryItIsGiven)
{
    SEntity extra[3] = {{1, {}}, {2, {}}, {3, {}}};
    for (SEntity& e : extra)
        m_pGrid->Insert(&e, &e.link, 0.0f, 0.0f); // cell (30, 25)

    SGridAction remove{m_pGrid.get(), {}};
    // Radius 80 covers columns 29 to 31 and rows 24 to 26, nine cells, one of them holding four
    // entries.
    m_pGrid->Query(0.0f, 0.0f, 80.0f, RemoveVisited, &remove);
    std::vector<int> expected;
    for (i32 nColumn = 29; nColumn <= 31; ++nColumn)
        for (i32 nRow = 24; nRow <= 26; ++nRow)
        {
            // The three extras were filed after the fixture's entity and are therefore met before
            // it, in reverse order.
            if (nColumn == 30 && nRow == 25)
                expected.insert(expected.end(), {3, 2, 1});
            expected.push_back(IdOf(nColumn, nRow));
        }
    EXPECT_EQ(remove.visited, expected);
    for (i32 nColumn = 29; nColumn <= 31; ++nColumn)
        for (i32 nRow = 24; nRow <= 26; ++nRow)
            EXPECT_TRUE(CellContents(*m_pGrid, nColumn, nRow).empty());
    for (const SEntity& e : extra)
        ExpectUnlinked(e.link);
    // The three extras came and went, so only the fixture's nine entities are missing from its
    // 2500.
    EXPECT_EQ(TotalEntries(*m_pGrid), 2500u - 9u);

    SGridAction move{m_pGrid.get(), {}};
    m_pGrid->Query(800.0f, 0.0f, 0.0f, MoveVisitedBehind, &move); // cell (40, 25)
    EXPECT_EQ(move.visited, (std::vector<int>{IdOf(40, 25)}));
    EXPECT_TRUE(CellContents(*m_pGrid, 40, 25).empty());
    // The moved entity joins column 0 behind the one already there. Its row is 25 since the
    // callback moves it to y = 0.
    EXPECT_EQ(CellContents(*m_pGrid, 0, 25), (std::vector<int>{IdOf(0, 25), IdOf(40, 25)}));
}
// Moves its entry once, to a fixed point, and records every visit.
struct SMoveOnce
{
    CSpatialGrid* pGrid;
    f32 fToX, fToY;
    int nVisits;
};

bool MoveOnceTo(void* pOwner, void* pContext)
{
    SMoveOnce* pMove = static_cast<SMoveOnce*>(pContext);
    SEntity* pEntity = static_cast<SEntity*>(pOwner);
    // Every visit is counted but only the first one moves the entry, so the count tells whether
    // the walk met it again after the move.
    if (pMove->nVisits++ == 0)
        pMove->pGrid->Move(pEntity, &pEntity->link, pMove->fToX, pMove->fToY);
    return true;
}

TEST(SpatialGrid, EntryMovedIntoACellStillAheadIsMetThereAgain)
{
    // A 100 x 100 grid of 1-unit cells from 0 to 100: rows 63 and 64 sit in different words of
    // the column's occupancy bits.
    const struct
    {
        const char* szName;
        f32 fFromX, fFromY, fToX, fToY;
        int nExpVisits;
    } cases[] = {
        {"later row, same column", 10.5f, 10.5f, 10.5f, 12.5f, 2},
        {"later row across the word boundary", 10.5f, 63.5f, 10.5f, 64.5f, 2},
        {"later column, earlier row", 10.5f, 12.5f, 11.5f, 8.5f, 2},
        {"earlier row, same column", 10.5f, 12.5f, 10.5f, 8.5f, 1},
        {"earlier column", 11.5f, 10.5f, 9.5f, 10.5f, 1},
        {"outside the square", 10.5f, 10.5f, 90.5f, 90.5f, 1},
        {"same cell", 10.5f, 10.5f, 10.6f, 10.6f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CSpatialGrid grid;
        ASSERT_TRUE(grid.Init(0.0f, 0.0f, 100.0f, 100.0f, 100, 100));
        SEntity e{1, {}};
        grid.Insert(&e, &e.link, c.fFromX, c.fFromY);
        SMoveOnce move{&grid, c.fToX, c.fToY, 0};
        // Shifting the centre up by 2 with radius 8 keeps every target except (90.5, 90.5) inside
        // the square. In the first case rows 4 to 20 are covered.
        grid.Query(c.fFromX, c.fFromY + 2.0f, 8.0f, MoveOnceTo, &move);
        EXPECT_EQ(move.nVisits, c.nExpVisits);
        std::vector<int> found;
        // However often it was visited, the entry must end up filed exactly once, in the target
        // cell.
        grid.Query(c.fToX, c.fToY, 0.0f, RecordId, &found);
        EXPECT_EQ(found, (std::vector<int>{1}));
    }
}

// The ids a query must give, read straight from the cells in the order the walk takes them.
std::vector<int> ExpectedQuery(const CSpatialGrid& grid, f32 fX, f32 fY, f32 fRadius)
{
    std::vector<int> ids;
    for (i32 nColumn = grid.GetCellX(fX - fRadius); nColumn <= grid.GetCellX(fX + fRadius); ++nColumn)
        for (i32 nRow = grid.GetCellY(fY - fRadius); nRow <= grid.GetCellY(fY + fRadius); ++nRow)
        {
            std::vector<int> cell = CellContents(grid, nColumn, nRow);
            // Each cell is added in reverse because CellContents gives the oldest first and Query
            // the newest first.
            ids.insert(ids.end(), cell.rbegin(), cell.rend());
        }
    return ids;
}

TEST(SpatialGrid, QueriesMatchTheCellsThroughInsertsMovesAndRemovals)
{
    // Entities wander between two grids as well as within each, so cells empty and fill again
    // by every path; after each step, queries of both grids must see exactly what the cells hold.
    const struct
    {
        const char* szName;
        i32 nColumns, nRows;
        int nEntities;
    } cases[] = {
        {"streamer grid, sparse", 50, 50, 40},
        {"100 x 100, crowded", 100, 100, 3000},
        {"3 x 7", 3, 7, 12},
        {"one cell", 1, 1, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The entities have one link each, so filing one in the second grid must also take it out
        // of the first, including whatever the first keeps about which cells are occupied.
        CSpatialGrid grids[2];
        for (CSpatialGrid& grid : grids)
            ASSERT_TRUE(grid.Init(-1000.0f, -1000.0f, 1000.0f, 1000.0f, c.nColumns, c.nRows));
        std::vector<SEntity> entities(static_cast<size_t>(c.nEntities));
        for (size_t i = 0; i < entities.size(); ++i)
            entities[i].nId = static_cast<int>(i);
        // The fixed seed makes a failing step come up again on the next run of the same build.
        std::mt19937 rng(77);
        // Positions reach 100 units past the bounds on each side, so some entities and queries
        // rely on clamping to edge cells.
        std::uniform_real_distribution<f32> coord(-1100.0f, 1100.0f);
        std::uniform_real_distribution<f32> radius(0.0f, 500.0f);
        std::uniform_int_distribution<size_t> pick(0, entities.size() - 1);
        for (int nStep = 0; nStep < 2000; ++nStep)
        {
            SEntity& e = entities[pick(rng)];
            CSpatialGrid& grid = grids[rng() % 2];
            switch (rng() % 4)
            {
            case 0: grid.Insert(&e, &e.link, coord(rng), coord(rng)); break;
            case 1: grid.Move(&e, &e.link, coord(rng), coord(rng)); break;
            case 2: grid.Remove(&e.link); break;
            // Inserting without an owner is the second way to unfile a link, and it must leave the
            // cells and the queries in agreement just as Remove does.
            default: grid.Insert(nullptr, &e.link, coord(rng), coord(rng)); break;
            }
            const f32 fX = coord(rng), fY = coord(rng), fRadius = radius(rng);
            // Both grids are queried, not just the one picked above, because the step may have
            // taken the entity out of the other.
            for (const CSpatialGrid& each : grids)
            {
                std::vector<int> visited;
                each.Query(fX, fY, fRadius, RecordId, &visited);
                // Comparing whole vectors checks the order and any duplicates as well as the ids.
                // The check stops at the first mismatch, so the step printed is the one that
                // caused it.
                ASSERT_EQ(visited, ExpectedQuery(each, fX, fY, fRadius)) << "step " << nStep;
            }
        }
    }
}
} // namespace
