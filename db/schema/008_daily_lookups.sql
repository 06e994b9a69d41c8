-- Every look-up a store makes each day finds its rows through an index, so
-- it costs the same in the tenth year as on the first day.
-- The day of the store leads: the closing reads a day of every terminal,
-- the bill number and the history a day of one.
DROP INDEX IF EXISTS IX_W_WHSALETOTAL_DAY;
CREATE INDEX IF NOT EXISTS IX_W_WHSALETOTAL_MJDT ON W_WHSALETOTAL (COMPNO, GMZNO, MJDT, POSNO);
CREATE INDEX IF NOT EXISTS IX_W_GIFT_DAY ON W_GIFT (COMPNO, GMZNO, MJDT);
CREATE INDEX IF NOT EXISTS IX_W_ReadyAmt_DAY ON W_ReadyAmt (COMPNO, GMZNO, SALEDT);
-- The bill number and the check for earlier approvals read a terminal's day.
CREATE INDEX IF NOT EXISTS IX_W_CASHR_DAY ON W_CASHR (COMPNO, GMZNO, POSNO, MJDT);
-- The sale history by approval number.
CREATE INDEX IF NOT EXISTS IX_W_VAN_PASSNO ON W_VAN (COMPNO, GMZNO, PASSNO);
-- Per terminal, the sale date up to which the approvals of earlier days
-- were checked for bills never saved: the next check reads from there on.
CREATE TABLE IF NOT EXISTS W_APPRCHECK (
  COMPNO VARCHAR(10) NOT NULL,
  GMZNO VARCHAR(10) NOT NULL,
  POSNO VARCHAR(5) NOT NULL,
  CHECKDT VARCHAR(8) NOT NULL,
  PRIMARY KEY (COMPNO, GMZNO, POSNO)
);
