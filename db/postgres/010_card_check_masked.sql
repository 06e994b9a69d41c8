-- An approval rebuilt from the approval journal keeps its number masked
-- ("94101234****9012"): the same-day card check matches it by the digits it
-- keeps, so the cashier is asked before the same card is charged again.
CREATE OR REPLACE FUNCTION sp_CARDCHECK_v2(p_comp VARCHAR, p_gmz VARCHAR, p_mjdt VARCHAR, p_posno VARCHAR, p_data VARCHAR)
  RETURNS VARCHAR AS $$
DECLARE
  v_card VARCHAR := split_part(trim(COALESCE(p_data, '')), '=', 1);
  v_masked VARCHAR := NULL;
BEGIN
  IF length(v_card) = 0 THEN
    RETURN '0';
  END IF;
  IF length(v_card) > 12 THEN
    v_masked := left(v_card, 8) || '****' || substr(v_card, 13);
  END IF;
  IF EXISTS (SELECT 1 FROM W_VAN
              WHERE COMPNO = p_comp AND GMZNO = p_gmz AND MJDT = p_mjdt AND POSNO = p_posno
                AND (split_part(trim(TRKDATA), '=', 1) = v_card
                     OR split_part(trim(TRKDATA), '=', 1) = v_masked)
                AND COALESCE(CANGB, '0') <> '1' AND TRS <> 'CD') THEN
    RETURN '1';
  END IF;
  RETURN '0';
END $$ LANGUAGE plpgsql;
