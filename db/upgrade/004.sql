-- Version 4 (follows version 3): report 5 reads the quantities summed ahead in the order
-- of product and month through an index, so the server adds them up as it reads them
-- instead of sorting every row of the span first.
--
-- Its data part folds the sums: since version 3, every change of an item or an invoice
-- has added rows of its own; they are summed again from the items, one row per product,
-- month and nature. A clerk writing at the same time is not disturbed: what that clerk's
-- transaction adds is not seen here, and adds up on top once it commits.

-- [estrutura]

CREATE INDEX IX_VENDAS_PRODUTOS_MES_PRODUTO ON VENDAS_PRODUTOS_MES (COD_PRODUTO, ANO, MES)
^

-- [dados]

DELETE FROM VENDAS_PRODUTOS_MES
^
INSERT INTO VENDAS_PRODUTOS_MES (COD_PRODUTO, ANO, MES, COD_NATUREZA, QUANTIDADE, ITENS)
SELECT I.COD_PRODUTO, EXTRACT(YEAR FROM N.DATA_EMISSAO), EXTRACT(MONTH FROM N.DATA_EMISSAO), N.COD_NATUREZA,
       SUM(COALESCE(I.QUANTIDADE, 0)), COUNT(*)
FROM ITENS I JOIN NOTAS N ON N.COD_NOTA = I.COD_NOTA
GROUP BY 1, 2, 3, 4
^

-- [desfaz]

DROP INDEX IX_VENDAS_PRODUTOS_MES_PRODUTO
^
