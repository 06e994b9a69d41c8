-- The sale history by the first digits of a card number: LIKE compares
-- without case, so only an index in that collation serves the prefix.
CREATE INDEX IF NOT EXISTS IX_W_VAN_CARD ON W_VAN (COMPNO, GMZNO, TRKDATA COLLATE NOCASE);
