-- The sale history by the first digits of a card number: outside the C
-- locale only the pattern operator class serves a LIKE prefix.
CREATE INDEX IF NOT EXISTS IX_W_VAN_CARD ON W_VAN (COMPNO, GMZNO, TRKDATA varchar_pattern_ops);
