-- A hold slot belongs to the store: one held bill per slot, whichever
-- terminal holds into it.
CREATE UNIQUE INDEX UX_W_TABLE_SUB_SLOT ON W_TABLE_SUB (COMPNO, GMZNO, TABLENO);
